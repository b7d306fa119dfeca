import { describe, it, expect } from 'vitest';
import { readJson, readText, writeJson } from '../src/storage.js';

describe('storage', () => {
  it('reads JSON back and falls back when missing or broken', () => {
    writeJson('audioOptions', { adjustVolume: true });
    expect(readJson('audioOptions', {})).toEqual({ adjustVolume: true });
    expect(readJson('watermarkOptions', 'default')).toBe('default');
    localStorage.setItem('metadataOptions', '{broken');
    expect(readJson('metadataOptions', 'default')).toBe('default');
  });

  it('a missing or empty text takes the fallback', () => {
    expect(readText('ffmpeg', '0')).toBe('0');
    localStorage.setItem('isDark', '');
    expect(readText('isDark', '0')).toBe('0');
  });
});
