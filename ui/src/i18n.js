import { createI18n } from 'vue-i18n';
import { messages } from './locales/index.js';

// A key missing in the current table comes from English; missing there too, the key itself shows.
export function createMessages() {
  return createI18n({
    legacy: false,
    globalInjection: true,
    locale: 'en',
    fallbackLocale: 'en',
    messages,
    missingWarn: false,
    fallbackWarn: false,
  });
}
