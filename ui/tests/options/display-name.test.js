import { describe, expect, it } from 'vitest';
import { mediaFolderDisplayName, outputFolderDisplayName } from '../../src/options/display-name.js';

const path = (length) => Array.from({ length }, (_, i) => String.fromCharCode(97 + (i % 26))).join('');

describe('shortened folder names', () => {
  it.each([
    [outputFolderDisplayName, 40, path(40)],
    [outputFolderDisplayName, 45, `${path(45).slice(0, 20)}...${path(45).slice(25)}`],
    [mediaFolderDisplayName, 30, path(30)],
    [mediaFolderDisplayName, 31, `${path(31).slice(0, 20)}...${path(31).slice(21)}`],
  ])('%o shows a path of %i characters as expected', (shorten, length, expected) => {
    expect(shorten(path(length))).toBe(expected);
  });
});
