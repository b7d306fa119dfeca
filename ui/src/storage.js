// The page's local-storage keys. Values are texts; option groups are JSON.
export const storageKeys = {
  videoEffectsOptions: 'videoEffectsOptions',
  videoSpeedOptions: 'videoSpeedOptions',
  randomScalingOptions: 'randomScalingOptions',
  videoConcatOptions: 'videoConcatOptions',
  audioOptions: 'audioOptions',
  watermarkOptions: 'watermarkOptions',
  scrollingTextOptions: 'scrollingTextOptions',
  metadataOptions: 'metadataOptions',
  outputOptions: 'outputOptions',
  locale: 'locale',
  isDark: 'isDark',
  hasCheckedUpdate: 'hasCheckedUpdate',
  ffmpeg: 'ffmpeg',
};

// Stored JSON, or `fallback` when the key is missing or does not hold valid JSON.
export function readJson(key, fallback) {
  const text = localStorage.getItem(key);
  if (text === null) return fallback;
  try {
    return JSON.parse(text);
  } catch {
    return fallback;
  }
}

export function writeJson(key, value) {
  localStorage.setItem(key, JSON.stringify(value));
}

// The stored text, or `fallback` when the key is missing or empty.
export function readText(key, fallback) {
  const text = localStorage.getItem(key);
  return text === null || text === '' ? fallback : text;
}

export function writeText(key, value) {
  localStorage.setItem(key, String(value));
}
