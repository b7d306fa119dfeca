import { describe, expect, it } from 'vitest';
import { freeOutputPath, outputFileName } from '../../src/batch/output-name.js';

describe('output names', () => {
  it.each([
    ['clip.final.mp4', 1, 'clip.final_1.mp4'],
    ['clip', 1, 'clip_1.mp4'],
    ['.mp4', 1, '_1.mp4'],
    ['clip.', 1, 'clip._1.mp4'],
    ['movie.MKV', 3, 'movie_3.mp4'],
    ['dir.v2/clip', 2, 'dir.v2/clip_2.mp4'],
  ])('%s, output %i, gives %s', (name, k, expected) => {
    expect(outputFileName(name, k)).toBe(expected);
  });
});

describe('free output paths', () => {
  const join = async (...parts) => parts.join('/');

  it.each([
    ['a free name as it stands', 'clip_1.mp4', [], '/out/clip_1.mp4'],
    ['a taken name numbered from 2', 'clip_1.mp4', ['/out/clip_1.mp4'], '/out/clip_1 (2).mp4'],
    ['past every taken number', 'clip_1.mp4', ['/out/clip_1.mp4', '/out/clip_1 (2).mp4'], '/out/clip_1 (3).mp4'],
    ['the first gap', 'clip_1.mp4', ['/out/clip_1.mp4', '/out/clip_1 (3).mp4'], '/out/clip_1 (2).mp4'],
    ['only its last extension moved', 'clip.final_2.mp4', ['/out/clip.final_2.mp4'], '/out/clip.final_2 (2).mp4'],
  ])('%s: %s with %j taken gives %s', async (_, fileName, taken, expected) => {
    const isTaken = async (path) => taken.includes(path);
    expect(await freeOutputPath('/out', fileName, { isTaken, join })).toBe(expected);
  });
});
