import { describe, it, expect } from 'vitest';
import { applyTheme, isDarkSwitchOn } from '../src/theme.js';
import { readJson, readText, writeJson } from '../src/storage.js';

describe('theme', () => {
  it.each([
    [null, false],
    ['0', false],
    ['false', false],
    ['', false],
    ['true', true],
    [true, true],
  ])('the stored switch %j is on: %s', (stored, on) => {
    expect(isDarkSwitchOn(stored)).toBe(on);
  });

  it('on forces dark; off leaves the choice to the system', () => {
    const root = document.createElement('html');
    applyTheme(true, root);
    expect(root.getAttribute('data-theme')).toBe('dark');
    applyTheme(false, root);
    expect(root.hasAttribute('data-theme')).toBe(false);
  });
});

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
