import { describe, expect, it } from 'vitest';
import { loadOptionGroup, OPTION_GROUPS, PAGE_DEFAULTS, saveOptionGroup } from '../../src/options/option-store.js';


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
    if (stored !== undefined) localStorage.setItem('audioOptions', stored);
    expect(loadOptionGroup('audioOptions')).toEqual(PAGE_DEFAULTS.audioOptions);
  });

  it('reads a stored object as it is, without filling in defaults', () => {
    localStorage.setItem('videoSpeedOptions', '{"speedMin":"1.5"}');
    expect(loadOptionGroup('videoSpeedOptions')).toEqual({ speedMin: '1.5' });
  });

  it('hands out defaults that cannot change the shared ones', () => {
    const group = loadOptionGroup('metadataOptions');
    group.customFields.push({ key: 'a', value: 'b' });
    expect(PAGE_DEFAULTS.metadataOptions.customFields).toEqual([]);
  });

  it('writes a group as its JSON text', () => {
    saveOptionGroup('outputOptions', { outputCount: 3, outputDirectory: '/out' });
    expect(localStorage.getItem('outputOptions')).toBe('{"outputCount":3,"outputDirectory":"/out"}');
  });
});
