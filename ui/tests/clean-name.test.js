import { describe, it, expect } from 'vitest';
import { cleanVideoName, freeName } from '../src/video/clean-name.js';

const a = (n) => 'a'.repeat(n);

describe('cleanVideoName', () => {
  it.each([
    ['spaces become underscores and emoji go', 'my video 😀.mp4', 'my_video_.mp4'],
    ['a thumbs-up with its skin tone both go', 'a 👍🏽 b.mp4', 'a__b.mp4'],
    ['the heart goes, its variation selector stays', 'love\u2764\uFE0F.mp4', 'love\uFE0F.mp4'],
    ['joiners stay', 'x\u{1F468}\u200D\u{1F4BB}y.mp4', 'x\u200Dy.mp4'],
    ['a tab stays', 'a\tb.mp4', 'a\tb.mp4'],
    ['no-break spaces stay', 'a\u00A0b.mp4', 'a\u00A0b.mp4'],
    ['range ends are removed', '\u{1F600}\u{1F64F}\u{1F300}\u{1F5FF}\u{1F680}\u{1F6FF}\u{1F900}\u{1F9FF}\u2600\u26FF\u2700\u27BFok', 'ok'],
    ['neighbours of the ranges stay', '\u{1F650}\u{1FA00}\u25FF\u27C0', '\u{1F650}\u{1FA00}\u25FF\u27C0'],
    ['a clean name is kept', 'clip.mp4', 'clip.mp4'],
    ['50 code units stay', a(46) + '.mp4', a(46) + '.mp4'],
    ['51 code units become 25 + ... + 25', a(47) + '.mp4', a(25) + '...' + a(21) + '.mp4'],
    ['a character outside the BMP counts twice', a(45) + '\u{20BB7}.mp4', a(25) + '...' + a(19) + '\u{20BB7}.mp4'],
  ])('%s', (_, name, cleaned) => {
    expect(cleanVideoName(name)).toBe(cleaned);
  });

  it('a cut never leaves half a surrogate pair', () => {
    const head = a(24) + '\u{20BB7}'; // the pair takes units 24 and 25
    const tail = '\u{20BB7}' + a(24); // the pair takes the 26th and 25th unit from the end
    const cleaned = cleanVideoName(head + a(10) + tail);
    expect(cleaned).toBe(a(24) + '...' + a(24));
    expect(cleaned.isWellFormed()).toBe(true);
  });
});

describe('freeName', () => {
  it.each([
    ['a free name is kept', 'a_b.mp4', [], 'a_b.mp4'],
    ['a taken name gets _2 before the extension', 'a_b.mp4', ['a_b.mp4'], 'a_b_2.mp4'],
    ['the next free number is taken', 'a_b.mp4', ['a_b.mp4', 'a_b_2.mp4'], 'a_b_3.mp4'],
    ['a name without extension gets the suffix at its end', 'clip', ['clip'], 'clip_2'],
    ['only the last extension counts', 'a.b.mp4', ['a.b.mp4'], 'a.b_2.mp4'],
  ])('%s', (_, name, taken, expected) => {
    expect(freeName(name, new Set(taken))).toBe(expected);
  });
});
