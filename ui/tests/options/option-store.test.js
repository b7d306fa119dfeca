import { describe, expect, it } from 'vitest';
import { loadOptionGroup, OPTION_GROUPS, PAGE_DEFAULTS, saveOptionGroup } from '../../src/options/option-store.js';

function storageWith(entries) {
  const map = new Map(Object.entries(entries));
  return { getItem: (key) => (map.has(key) ? map.get(key) : null), setItem: (key, value) => map.set(key, value), map };
}

describe('option store', () => {
  it('names the nine groups with their storage keys and pane fields', () => {
    expect(OPTION_GROUPS.map(({ key }) => key)).toEqual([
      'videoEffectsOptions',
      'videoSpeedOptions',
      'randomScalingOptions',
      'videoConcatOptions',
      'audioOptions',
      'watermarkOptions',
      'scrollingTextOptions',
      'metadataOptions',
      'outputOptions',
    ]);
    expect(OPTION_GROUPS.find(({ key }) => key === 'audioOptions').field).toBe('audioOptionsData');
  });

  it.each([
    ['missing', undefined],
    ['null', 'null'],
    ['an array', '[1,2]'],
    ['a number', '42'],
    ['a text', '"remove"'],
    ['not JSON', '{oops'],
  ])('gives the page defaults when the stored value is %s', (_, stored) => {
    const storage = storageWith(stored === undefined ? {} : { audioOptions: stored });
    expect(loadOptionGroup(storage, 'audioOptions')).toEqual(PAGE_DEFAULTS.audioOptions);
  });

  it('reads a stored object as it is, without filling in defaults', () => {
    const storage = storageWith({ videoSpeedOptions: '{"speedMin":"1.5"}' });
    expect(loadOptionGroup(storage, 'videoSpeedOptions')).toEqual({ speedMin: '1.5' });
  });

  it('hands out defaults that cannot change the shared ones', () => {
    const group = loadOptionGroup(storageWith({}), 'metadataOptions');
    group.customFields.push({ key: 'a', value: 'b' });
    expect(PAGE_DEFAULTS.metadataOptions.customFields).toEqual([]);
  });

  it('writes a group as its JSON text', () => {
    const storage = storageWith({});
    saveOptionGroup(storage, 'outputOptions', { outputCount: 3, outputDirectory: '/out' });
    expect(storage.map.get('outputOptions')).toBe('{"outputCount":3,"outputDirectory":"/out"}');
  });
});
