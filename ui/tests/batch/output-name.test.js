import { describe, expect, it } from 'vitest';
import { outputFileName } from '../../src/batch/output-name.js';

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
