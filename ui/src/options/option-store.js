import { readJson, writeJson } from '../storage.js';

// The nine option groups the action pane keeps, their page defaults and their local-storage keys.
// The page always sends whole groups, so these defaults (not the host's per-field ones) are what
// a first batch runs with.

export const PAGE_DEFAULTS = {
  videoEffectsOptions: {
    videoFadeEffect: false,
    fadeInDurationMin: 1,
    fadeInDurationMax: 2,
    fadeOutDurationMin: 1,
    fadeOutDurationMax: 2,
  },
  videoSpeedOptions: { adjustSpeed: false, speedMin: 0.8, speedMax: 1.2 },
  randomScalingOptions: {
    enableRandomScaling: false,
    segmentCount: 5,
    scaleMin: 1,
    scaleMax: 1.3,
    segmentDurationMin: 1,
    segmentDurationMax: 3,
  },
  videoConcatOptions: { enableConcat: false, concatMode: 'horizontal', concatVideoPath: '' },
  audioOptions: {
    adjustVolume: false,
    volumeLevelMin: 80,
    volumeLevelMax: 120,
    addBackgroundMusic: false,
    musicFile: '',
    backgroundMusicVolumeMin: 20,
    backgroundMusicVolumeMax: 40,
  },
  watermarkOptions: {
    mediaWatermark: false,
    watermarkFile: '',
    watermarkPosition: 'bottom-right',
    customX: 90,
    customY: 90,
    watermarkOpacity: 0.8,
    watermarkSize: 15,
  },
  scrollingTextOptions: {
    enable: false,
    text: '',
    fontColor: '#A3FF7F',
    fontSize: 36,
    scrolling: false,
    scrollSpeedMin: 10,
    scrollSpeedMax: 20,
    scrollDirection: 'right',
  },
  metadataOptions: { metadataMode: 'remove', customMetadata: {}, customFields: [] },
  outputOptions: { outputCount: 1, outputDirectory: '' },
};

// Storage key of each group, and the name of the pane's field that holds it.
export const OPTION_GROUPS = Object.keys(PAGE_DEFAULTS).map((key) => ({ key, field: `${key}Data` }));

function isJsonObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

// The stored group, or a fresh copy of the page defaults when the key is missing or does not
// hold a JSON object.
export function loadOptionGroup(key) {
  const stored = readJson(key, null);
  return isJsonObject(stored) ? stored : structuredClone(PAGE_DEFAULTS[key]);
}

export function saveOptionGroup(key, group) {
  writeJson(key, group);
}
