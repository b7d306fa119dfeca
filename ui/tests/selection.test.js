import { describe, it, expect } from 'vitest';
import { afterRemoval, allSelectable, selectedEntries, toggled } from '../src/video/selection.js';
import { importProgress } from '../src/video/import-files.js';

describe('selection', () => {
  it('deleting entry 2 of {1, 3, 4} keeps the same three videos', () => {
    expect(afterRemoval([1, 3, 4], 2)).toEqual([1, 2, 3]);
    expect(afterRemoval([4, 2, 0], 2)).toEqual([3, 0]);
  });

  it('toggling appends or removes', () => {
    expect(toggled([3], 1)).toEqual([3, 1]);
    expect(toggled([3, 1], 3)).toEqual([1]);
  });

  it('select all skips corrupted entries', () => {
    expect(allSelectable([{}, { corrupted: true }, {}])).toEqual([0, 2]);
  });

  it('selected entries come in list order', () => {
    expect(selectedEntries(['a', 'b', 'c', 'd'], [3, 1])).toEqual(['b', 'd']);
  });
});

describe('importProgress', () => {
  it.each([
    [1, [50]],
    [4, [13, 38, 63, 88]],
    [3, [17, 50, 83]],
  ])('%i files give %j', (count, percents) => {
    expect([...Array(count).keys()].map((i) => importProgress(i, count))).toEqual(percents);
  });
});
