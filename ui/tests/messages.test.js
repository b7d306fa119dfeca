import { describe, it, expect } from 'vitest';
import { nextTick } from 'vue';
import { createMessages, followLocaleInDocument } from '../src/i18n.js';
import { languages, messages } from '../src/locales/index.js';

const placeholders = (text) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
const codes = languages.map((language) => language.code);
const others = codes.filter((code) => code !== 'en');
const englishKeys = Object.keys(messages.en).sort();

describe('message tables', () => {
  it('there is one table for each of the 21 languages', () => {
    expect(codes).toHaveLength(21);
    expect(Object.keys(messages).sort()).toEqual([...codes].sort());
  });

  it.each(others)('%s holds exactly the English keys and placeholders, translated', (code) => {
    const table = messages[code];
    expect(Object.keys(table).sort()).toEqual(englishKeys);
    for (const key of englishKeys) {
      expect(typeof table[key], key).toBe('string');
      expect(table[key].trim(), key).not.toBe('');
      expect(placeholders(table[key]), key).toEqual(placeholders(messages.en[key]));
    }
    // Names, codes and formats may stay as they are; sentences may not.
    const untouched = englishKeys.filter((key) => table[key] === messages.en[key] && messages.en[key].length > 20);
    expect(untouched).toEqual([]);
  });

  it.each(codes)('every text of %s renders as written, placeholders filled', (code) => {
    const i18n = createMessages();
    i18n.global.locale.value = code;
    const params = { name: 'clip.mp4', count: 6, directory: 'D:\\out' };
    for (const key of englishKeys) {
      const expected = messages[code][key].replace(/\{(\w+)\}/g, (_, p) => String(params[p]));
      expect(i18n.global.t(key, params), `${code}.${key}`).toBe(expected);
    }
  });

  it('the drop overlay keys are in no table', () => {
    for (const code of codes) {
      expect(messages[code]).not.toHaveProperty('dropToAddVideos');
      expect(messages[code]).not.toHaveProperty('supportedFormats');
    }
  });

  it('the site name is in Latin letters except in Arabic and Hindi', () => {
    for (const code of codes) {
      const latin = /^[A-Za-z ]+$/.test(messages[code].siteName);
      expect(latin, code).toBe(!['ar', 'hi'].includes(code));
    }
  });
});

describe('lookup', () => {
  it.each([
    ['previewingVideo', { name: 'clip.mp4' }, 'Previewing: clip.mp4'],
    ['videosProcessedSuccess', { count: 6, directory: 'D:\\out' }, 'Successfully processed 6 videos! Files saved to: D:\\out'],
    ['processingVideos', { count: 3 }, 'Processing videos...'],
    ['dropToAddVideos', {}, 'dropToAddVideos'],
    ['previewingVideo', {}, 'Previewing: '],
  ])('%s with %j gives %j', (key, params, text) => {
    const i18n = createMessages();
    expect(i18n.global.t(key, params)).toBe(text);
  });

  it('a key missing in the current table comes from English, then is the key itself', () => {
    const i18n = createMessages();
    i18n.global.setLocaleMessage('de', { ready: 'Bereit' });
    i18n.global.locale.value = 'de';
    expect(i18n.global.t('ready')).toBe('Bereit');
    expect(i18n.global.t('confirm')).toBe('Confirm');
    expect(i18n.global.t('supportedFormats')).toBe('supportedFormats');
  });

  it('switching to ja and back restores the English texts', () => {
    const i18n = createMessages();
    i18n.global.locale.value = 'ja';
    expect(i18n.global.t('ready')).toBe(messages.ja.ready);
    i18n.global.locale.value = 'en';
    expect(i18n.global.t('ready')).toBe('Ready');
  });

  it("the document's language follows the chosen one", async () => {
    const i18n = createMessages();
    const root = document.createElement('html');
    followLocaleInDocument(i18n, root);
    expect(root.lang).toBe('en');
    i18n.global.locale.value = 'de';
    await nextTick();
    expect(root.lang).toBe('de');
  });
});
