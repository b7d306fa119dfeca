import { describe, expect, it } from 'vitest';
import { changeField, groupPayload, takeOverGroup } from '../../src/options/panel-model.js';
import {
  AUDIO_PANEL,
  METADATA_PANEL,
  OUTPUT_PANEL,
  SCROLLING_TEXT_PANEL,
  VIDEO_EFFECTS_PANEL,
  VIDEO_SPEED_PANEL,
  WATERMARK_PANEL,
  emptyCustomMetadata,
} from '../../src/options/panel-specs.js';

function takenOver(panel, group, working = {}) {
  takeOverGroup(panel, group, working);
  return working;
}

function editor(panel, group) {
  const working = takenOver(panel, group);
  const sent = [];
  const change = (key, value) => changeField(panel, working, key, value, (payload) => sent.push(payload));
  return { working, sent, change };
}

describe('taking a group over', () => {
  it.each([
    ['"or D" replaces the number 0', AUDIO_PANEL, { volumeLevelMin: 0 }, 'volumeLevelMin', 80],
    ['"or D" keeps the text 0', AUDIO_PANEL, { volumeLevelMin: '0' }, 'volumeLevelMin', '0'],
    ['"or D" replaces null', VIDEO_SPEED_PANEL, { speedMin: null }, 'speedMin', 0.8],
    ['"or D" replaces the empty text', WATERMARK_PANEL, { watermarkPosition: '' }, 'watermarkPosition', 'bottom-right'],
    ['"or D" replaces an absent field', VIDEO_EFFECTS_PANEL, {}, 'fadeInDurationMax', 2],
    ['"absent: D" keeps 0', WATERMARK_PANEL, { customX: 0 }, 'customX', 0],
    ['"absent: D" keeps null', WATERMARK_PANEL, { customY: null }, 'customY', null],
    ['"absent: D" fills an absent field', WATERMARK_PANEL, {}, 'watermarkSize', 15],
    ['"no default" keeps false', SCROLLING_TEXT_PANEL, { enable: false }, 'enable', false],
    ['"no default" keeps 0', SCROLLING_TEXT_PANEL, { fontSize: 0 }, 'fontSize', 0],
    ['background opacity only fills when absent', SCROLLING_TEXT_PANEL, { backgroundOpacity: 0 }, 'backgroundOpacity', 0],
  ])('%s', (_, panel, group, key, expected) => {
    expect(takenOver(panel, group)[key]).toEqual(expected);
  });

  it('leaves fields without a default out of the group it sends', () => {
    const working = takenOver(SCROLLING_TEXT_PANEL, { text: 'hi', scrollSpeedMax: 15 });
    expect(groupPayload(SCROLLING_TEXT_PANEL, working)).toEqual({
      text: 'hi',
      scrollSpeedMax: 15,
      enableBackground: false,
      backgroundColor: '#000000',
      backgroundOpacity: 0.5,
    });
    expect(Object.keys(groupPayload(SCROLLING_TEXT_PANEL, working))).toEqual([
      'text',
      'scrollSpeedMax',
      'enableBackground',
      'backgroundColor',
      'backgroundOpacity',
    ]);
  });

  it('reports no change when the group holds what the panel shows', () => {
    const working = takenOver(VIDEO_SPEED_PANEL, { adjustSpeed: true, speedMin: '1.5', speedMax: 2 });
    const before = { ...working };
    expect(takeOverGroup(VIDEO_SPEED_PANEL, { speedMax: 2, speedMin: '1.5', adjustSpeed: true }, working)).toBe(false);
    expect(working).toEqual(before);
    expect(takeOverGroup(VIDEO_SPEED_PANEL, { adjustSpeed: true, speedMin: '1.6', speedMax: 2 }, working)).toBe(true);
    expect(working.speedMin).toBe('1.6');
  });

  it('merges stored custom metadata over the eight working fields', () => {
    const working = takenOver(
      METADATA_PANEL,
      { customMetadata: { title: 'T', encoder: 'x' } },
      { customMetadata: emptyCustomMetadata() },
    );
    expect(working.customMetadata).toEqual({ ...emptyCustomMetadata(), title: 'T', encoder: 'x' });
    expect(working.metadataMode).toBe('remove');
    expect(working.customFields).toEqual([]);
  });

  it('keeps the working output folder when the group has none', () => {
    expect(takenOver(OUTPUT_PANEL, { outputCount: 2 }, { outputDirectory: '' })).toEqual({
      outputCount: 2,
      outputDirectory: '',
    });
    expect(takenOver(OUTPUT_PANEL, { outputDirectory: '' }, { outputDirectory: '/kept' }).outputDirectory).toBe('/kept');
  });

  it('does not share objects with the group it took over', () => {
    const group = { customFields: [{ key: 'a', value: '1' }] };
    const working = takenOver(METADATA_PANEL, group, { customMetadata: {} });
    working.customFields[0].value = '2';
    expect(group.customFields[0].value).toBe('1');
  });
});

describe('changing a field', () => {
  it('sends the whole group once per real change and nothing for the same value', () => {
    const { sent, change } = editor(VIDEO_SPEED_PANEL, { adjustSpeed: false, speedMin: 0.8, speedMax: 1.2 });
    change('adjustSpeed', false);
    expect(sent).toEqual([]);
    change('adjustSpeed', true);
    expect(sent).toEqual([{ adjustSpeed: true, speedMin: 0.8, speedMax: 1.2 }]);
  });

  it('drags the maximum up to a larger minimum, as a change of its own', () => {
    const { sent, change } = editor(VIDEO_SPEED_PANEL, { adjustSpeed: true, speedMin: 0.8, speedMax: 1.2 });
    change('speedMin', '1.5');
    expect(sent).toEqual([
      { adjustSpeed: true, speedMin: '1.5', speedMax: 1.2 },
      { adjustSpeed: true, speedMin: '1.5', speedMax: '1.5' },
    ]);
  });

  it('drags the minimum down to a smaller maximum', () => {
    const { working, sent, change } = editor(VIDEO_EFFECTS_PANEL, {});
    change('fadeOutDurationMax', '0.5');
    expect(sent).toHaveLength(2);
    expect(working).toMatchObject({ fadeOutDurationMin: '0.5', fadeOutDurationMax: '0.5', fadeInDurationMin: 1 });
  });

  it.each([
    ['scroll speeds compare as whole numbers', SCROLLING_TEXT_PANEL, { scrollSpeedMin: 10, scrollSpeedMax: '12' }, 'scrollSpeedMin', '12.5', 1],
    ['scroll speed texts do not compare as texts', SCROLLING_TEXT_PANEL, { scrollSpeedMin: '5', scrollSpeedMax: '10' }, 'scrollSpeedMin', '9', 1],
    ['volumes compare as whole numbers', AUDIO_PANEL, { volumeLevelMin: 80, volumeLevelMax: 120 }, 'volumeLevelMax', '80.5', 1],
    ['an absent partner never corrects', SCROLLING_TEXT_PANEL, {}, 'scrollSpeedMin', '15', 1],
    ['speeds compare as reals', VIDEO_SPEED_PANEL, { speedMin: 0.8, speedMax: '1.2' }, 'speedMin', '1.25', 2],
  ])('%s', (_, panel, group, key, value, sends) => {
    const { sent, change } = editor(panel, group);
    change(key, value);
    expect(sent).toHaveLength(sends);
  });

  it('switches the text on when scrolling is switched on, and not off again', () => {
    const { working, sent, change } = editor(SCROLLING_TEXT_PANEL, { enable: false, scrolling: false });
    change('scrolling', true);
    expect(sent.at(-1)).toMatchObject({ enable: true, scrolling: true });
    change('scrolling', false);
    expect(working.enable).toBe(true);
  });
});
