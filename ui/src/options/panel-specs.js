// What each option panel holds: its fields in the order sent, how each is taken over, and the
// rules that keep the group consistent.
import {
  absentDefault,
  mergedOverWorking,
  noDefault,
  orDefault,
  orWorkingValue,
} from './take-over.js';

export const VIDEO_EFFECTS_PANEL = {
  fields: [
    { key: 'videoFadeEffect', takeOver: orDefault(false) },
    { key: 'fadeInDurationMin', takeOver: orDefault(1) },
    { key: 'fadeInDurationMax', takeOver: orDefault(2) },
    { key: 'fadeOutDurationMin', takeOver: orDefault(1) },
    { key: 'fadeOutDurationMax', takeOver: orDefault(2) },
  ],
  pairs: [
    { min: 'fadeInDurationMin', max: 'fadeInDurationMax', as: 'real' },
    { min: 'fadeOutDurationMin', max: 'fadeOutDurationMax', as: 'real' },
  ],
};

export const VIDEO_SPEED_PANEL = {
  fields: [
    { key: 'adjustSpeed', takeOver: orDefault(false) },
    { key: 'speedMin', takeOver: orDefault(0.8) },
    { key: 'speedMax', takeOver: orDefault(1.2) },
  ],
  pairs: [{ min: 'speedMin', max: 'speedMax', as: 'real' }],
};

export const RANDOM_SCALING_PANEL = {
  fields: [
    { key: 'enableRandomScaling', takeOver: orDefault(false) },
    { key: 'segmentCount', takeOver: orDefault(5) },
    { key: 'scaleMin', takeOver: orDefault(1) },
    { key: 'scaleMax', takeOver: orDefault(1.3) },
    { key: 'segmentDurationMin', takeOver: orDefault(1) },
    { key: 'segmentDurationMax', takeOver: orDefault(3) },
  ],
  pairs: [
    { min: 'scaleMin', max: 'scaleMax', as: 'real' },
    { min: 'segmentDurationMin', max: 'segmentDurationMax', as: 'real' },
  ],
};

export const VIDEO_CONCAT_PANEL = {
  fields: [
    { key: 'enableConcat', takeOver: orDefault(false) },
    { key: 'concatMode', takeOver: orDefault('horizontal') },
    { key: 'concatVideoPath', takeOver: orDefault('') },
  ],
};

export const AUDIO_PANEL = {
  fields: [
    { key: 'adjustVolume', takeOver: orDefault(false) },
    { key: 'volumeLevelMin', takeOver: orDefault(80) },
    { key: 'volumeLevelMax', takeOver: orDefault(120) },
    { key: 'addBackgroundMusic', takeOver: orDefault(false) },
    { key: 'musicFile', takeOver: orDefault('') },
    { key: 'backgroundMusicVolumeMin', takeOver: orDefault(20) },
    { key: 'backgroundMusicVolumeMax', takeOver: orDefault(40) },
  ],
  pairs: [
    { min: 'volumeLevelMin', max: 'volumeLevelMax', as: 'integer' },
    { min: 'backgroundMusicVolumeMin', max: 'backgroundMusicVolumeMax', as: 'integer' },
  ],
};

export const WATERMARK_PANEL = {
  fields: [
    { key: 'mediaWatermark', takeOver: orDefault(false) },
    { key: 'watermarkFile', takeOver: orDefault('') },
    { key: 'watermarkPosition', takeOver: orDefault('bottom-right') },
    { key: 'customX', takeOver: absentDefault(90) },
    { key: 'customY', takeOver: absentDefault(90) },
    { key: 'watermarkOpacity', takeOver: absentDefault(0.8) },
    { key: 'watermarkSize', takeOver: absentDefault(15) },
  ],
};

export const SCROLLING_TEXT_PANEL = {
  fields: [
    { key: 'enable', takeOver: noDefault() },
    { key: 'text', takeOver: noDefault() },
    { key: 'fontColor', takeOver: noDefault() },
    { key: 'fontSize', takeOver: noDefault() },
    { key: 'scrolling', takeOver: noDefault() },
    { key: 'scrollDirection', takeOver: noDefault() },
    { key: 'scrollSpeedMin', takeOver: noDefault() },
    { key: 'scrollSpeedMax', takeOver: noDefault() },
    { key: 'enableBackground', takeOver: orDefault(false) },
    { key: 'backgroundColor', takeOver: orDefault('#000000') },
    { key: 'backgroundOpacity', takeOver: absentDefault(0.5) },
  ],
  pairs: [{ min: 'scrollSpeedMin', max: 'scrollSpeedMax', as: 'integer' }],
  links: [{ source: 'scrolling', target: 'enable' }],
};

// The eight common metadata fields the panel's table edits, in table order.
export const COMMON_METADATA_KEYS = [
  'title',
  'artist',
  'album',
  'date',
  'comment',
  'genre',
  'copyright',
  'language',
];

export const METADATA_PANEL = {
  fields: [
    { key: 'metadataMode', takeOver: orDefault('remove') },
    { key: 'customMetadata', takeOver: mergedOverWorking() },
    { key: 'customFields', takeOver: orDefault([]) },
  ],
};

export function emptyCustomMetadata() {
  return Object.fromEntries(COMMON_METADATA_KEYS.map((key) => [key, '']));
}

export const OUTPUT_PANEL = {
  fields: [
    { key: 'outputCount', takeOver: noDefault() },
    { key: 'outputDirectory', takeOver: orWorkingValue() },
  ],
};
