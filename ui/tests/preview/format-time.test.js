import { describe, expect, it } from 'vitest';
import { cacheBustedUrl } from '../../src/preview/cache-bust.js';
import { formatTime } from '../../src/preview/format-time.js';

describe('player clock', () => {
  it.each([
    [undefined, '00:00'],
    [0, '00:00'],
    [Infinity, '00:00'],
    [NaN, '00:00'],
    [75.5, '01:15'],
    [3725, '02:05'],
  ])('formatTime(%s) is %s', (seconds, expected) => {
    expect(formatTime(seconds)).toBe(expected);
  });

  it.each([
    ['asset://localhost/a.mp4', 'asset://localhost/a.mp4?_t=5'],
    ['asset://localhost/a.mp4?x=1', 'asset://localhost/a.mp4?x=1&_t=5'],
  ])('cache-busts %s', (url, expected) => {
    expect(cacheBustedUrl(url, 5)).toBe(expected);
  });
});
