import { describe, it, expect } from 'vitest';
import { percentageText, rateText, sizesText } from '../../src/titlebar/download-texts.js';
import { ffmpegExecutableName, platformText } from '../../src/titlebar/platform.js';
import { archiveFileName, storedVersion } from '../../src/titlebar/package-step.js';

const progress = (fields) => ({ filesize: 0, transfered: 0, transfer_rate: 0, percentage: 0, ...fields });

describe('download dialog lines', () => {
  it.each([
    [{ transfered: 1234567, filesize: 5000000 }, '1.18Mb / 4.77Mb'],
    [{ transfered: 0, filesize: 1 }, '0.00Mb / 0.00Mb'],
    [{ transfered: 1048576, filesize: 1048576 }, '1.00Mb / 1.00Mb'],
    [{ transfered: 10, filesize: 0 }, null],
  ])('sizes of %o', (fields, text) => {
    expect(sizesText(progress(fields))).toBe(text);
  });

  it.each([
    [832000, 'Transfer Rate: 812.50 KB/s'],
    [1, 'Transfer Rate: 0.00 KB/s'],
    [0, null],
    [null, null],
  ])('rate %s', (rate, text) => {
    expect(rateText(progress({ transfer_rate: rate }), 'Transfer Rate')).toBe(text);
  });

  it.each([
    [42, 'Percentage: 42 %'],
    [100, 'Percentage: 100 %'],
    [0, null],
    [null, null],
  ])('percentage %s', (percentage, text) => {
    expect(percentageText(progress({ percentage }), 'Percentage')).toBe(text);
  });
});

describe('platform', () => {
  it.each([
    ['Darwin', 'aarch64', 'mac-arm', 'ffmpeg'],
    ['Darwin', 'x86_64', 'mac-intel', 'ffmpeg'],
    ['Linux', 'x86_64', 'linux', 'ffmpeg'],
    ['Linux', 'aarch64', 'linux', 'ffmpeg'],
    ['Windows_NT', 'x86_64', 'windows', 'ffmpeg.exe'],
    ['FreeBSD', 'x86_64', 'windows', 'ffmpeg'],
  ])('%s on %s', (osType, arch, text, executable) => {
    expect(platformText(osType, arch)).toBe(text);
    expect(ffmpegExecutableName(osType)).toBe(executable);
  });
});

describe('package names and versions', () => {
  it.each([
    [null, '0'],
    ['', '0'],
    ['5.1.6', '5.1.6'],
    ['"5.1.6"', '5.1.6'],
    ['"5."1"', '5.1'],
  ])('stored %j compares as %j', (stored, version) => {
    if (stored !== null) localStorage.setItem('ffmpeg', stored);
    expect(storedVersion('ffmpeg')).toBe(version);
  });

  it.each([
    ['https://cdn.example/libs/ffmpeg-7.0.zip', 'ffmpeg-7.0.zip'],
    ['https://cdn.example/libs/ffmpeg.zip?sig=a/b&v=2', 'b&v=2'],
    ['https://cdn.example/libs/ffmpeg.zip?sig=1', 'ffmpeg.zip?sig=1'],
    ['https://cdn.example/libs/', ''],
  ])('archive of %s', (url, name) => {
    expect(archiveFileName(url)).toBe(name);
  });
});
