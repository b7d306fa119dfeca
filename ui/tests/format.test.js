import { describe, it, expect } from 'vitest';
import { formatDuration, formatSize } from '../src/video/format.js';

describe('formatSize', () => {
  it.each([
    [undefined, ''],
    ['', ''],
    ['0', ''],
    [0, ''],
    ['1048576', '1.00MB'],
    [1572864, '1.50MB'],
    ['123456789', '117.74MB'],
  ])('%j gives %j', (bytes, text) => {
    expect(formatSize(bytes)).toBe(text);
  });
});

describe('formatDuration', () => {
  it.each([
    [undefined, ''],
    ['', ''],
    ['0', ''],
    ['0.000000', ''],
    ['75.5', '00:01:15'],
    ['59.999', '00:00:59'],
    [3661, '01:01:01'],
    ['86400', '00:00:00'],
    ['90061', '01:01:01'],
    ['N/A', ''],
  ])('%j gives %j', (seconds, text) => {
    expect(formatDuration(seconds)).toBe(text);
  });
});
