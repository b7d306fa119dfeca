import { afterEach, describe, expect, it, vi } from 'vitest';
import { formatDateString, metadataFilledFromTags } from '../../src/options/metadata-fill.js';
import { emptyCustomMetadata } from '../../src/options/panel-specs.js';

describe('metadata pre-fill', () => {
  it.each([
    ['takes artist from author when artist is missing', { author: 'A', composer: 'C' }, 'artist', 'A'],
    ['falls back to composer', { composer: 'C' }, 'artist', 'C'],
    ['skips an empty tag for the next one', { artist: '', author: 'A' }, 'artist', 'A'],
    ['matches tag names with their case', { Artist: 'X' }, 'artist', 'kept'],
    ['uses a date without T or colon unchanged', { date: '2024' }, 'date', '2024'],
    ['keeps a colon text that is no date', { date: 'a:b' }, 'date', 'a:b'],
    ['prefers date over creation_time', { date: '1999', creation_time: '2024-05-01T10:00:00Z' }, 'date', '1999'],
  ])('%s', (_, tags, field, expected) => {
    const before = { ...emptyCustomMetadata(), artist: 'kept' };
    expect(metadataFilledFromTags(tags, before)[field]).toBe(expected);
  });

  it('keeps fields without a tag and extra keys, and does not change its input', () => {
    const before = { ...emptyCustomMetadata(), comment: 'mine', encoder: 'x' };
    const after = metadataFilledFromTags({ title: 'T' }, before);
    expect(after).toEqual({ ...before, title: 'T' });
    expect(before.title).toBe('');
  });
});

describe('formatDateString', () => {
  afterEach(() => {
    vi.unstubAllEnvs();
  });

  it('writes a date and time as the local short date', () => {
    vi.stubEnv('TZ', 'UTC');
    const expected = new Intl.DateTimeFormat().resolvedOptions().locale === 'en-US' ? '5/1/2024' : new Date(Date.UTC(2024, 4, 1)).toLocaleDateString();
    expect(formatDateString('2024-05-01T10:00:00.000000Z')).toBe(expected);
    expect(metadataFilledFromTags({ creation_time: '2024-05-01T10:00:00.000000Z' }, {}).date).toBe(expected);
  });

  it('returns a text that cannot be read unchanged and logs a failure', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(formatDateString('12:xx')).toBe('12:xx');
    expect(formatDateString(42)).toBe(42);
    expect(log).toHaveBeenCalledWith('日期格式化错误:', expect.any(TypeError));
  });
});
