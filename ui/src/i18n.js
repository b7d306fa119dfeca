import { watch } from 'vue';
import { createI18n } from 'vue-i18n';
import { messages } from './locales/index.js';

const PLACEHOLDER = /\{(\w+)\}/g;

// As the library writes a parameter into a text: nothing for a missing one, JSON for an object.
function displayText(value) {
  if (value === null || value === undefined) return '';
  return typeof value === 'object' ? JSON.stringify(value, null, 2) : String(value);
}

// The tables hold plain texts whose only syntax is a named placeholder such as {name}. As message
// functions they need none of the library's message compiler, which the build leaves out.
export function messageFunction(text) {
  return (context) => text.replace(PLACEHOLDER, (_, name) => displayText(context.named(name)));
}

function asMessageFunctions(table) {
  return Object.fromEntries(Object.entries(table).map(([key, text]) => [key, messageFunction(text)]));
}

// A key missing in the current table comes from English; missing there too, the key itself shows.
export function createMessages() {
  return createI18n({
    legacy: false,
    globalInjection: true,
    locale: 'en',
    fallbackLocale: 'en',
    messages: Object.fromEntries(Object.entries(messages).map(([code, table]) => [code, asMessageFunctions(table)])),
    missingWarn: false,
    fallbackWarn: false,
  });
}

// The document states the language it shows, so that the web view picks the glyphs of that
// language where scripts share characters (Chinese and Japanese) and reads its texts as it.
export function followLocaleInDocument(i18n, root = document.documentElement) {
  watch(i18n.global.locale, (code) => { root.lang = code; }, { immediate: true });
}
