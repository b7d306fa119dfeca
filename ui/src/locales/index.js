import en from './en.js';
import zhCN from './zh-CN.js';
import es from './es.js';
import fr from './fr.js';
import de from './de.js';
import ja from './ja.js';
import ko from './ko.js';
import ru from './ru.js';
import pt from './pt.js';
import it from './it.js';
import ar from './ar.js';
import hi from './hi.js';
import nl from './nl.js';
import tr from './tr.js';
import pl from './pl.js';
import sv from './sv.js';
import id from './id.js';
import th from './th.js';
import vi from './vi.js';
import he from './he.js';
import uk from './uk.js';

// The title bar's language select lists these in this order, each named in its own language.
export const languages = [
  { code: 'en', label: 'English' },
  { code: 'zh-CN', label: '简体中文' },
  { code: 'es', label: 'Español' },
  { code: 'fr', label: 'Français' },
  { code: 'de', label: 'Deutsch' },
  { code: 'ja', label: '日本語' },
  { code: 'ko', label: '한국어' },
  { code: 'ru', label: 'Русский' },
  { code: 'pt', label: 'Português' },
  { code: 'it', label: 'Italiano' },
  { code: 'ar', label: 'العربية' },
  { code: 'hi', label: 'हिन्दी' },
  { code: 'nl', label: 'Nederlands' },
  { code: 'tr', label: 'Türkçe' },
  { code: 'pl', label: 'Polski' },
  { code: 'sv', label: 'Svenska' },
  { code: 'id', label: 'Bahasa Indonesia' },
  { code: 'th', label: 'ไทย' },
  { code: 'vi', label: 'Tiếng Việt' },
  { code: 'he', label: 'עברית' },
  { code: 'uk', label: 'Українська' },
];

export const messages = {
  en,
  'zh-CN': zhCN,
  es,
  fr,
  de,
  ja,
  ko,
  ru,
  pt,
  it,
  ar,
  hi,
  nl,
  tr,
  pl,
  sv,
  id,
  th,
  vi,
  he,
  uk,
};
