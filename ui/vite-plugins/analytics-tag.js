// Adds the web-analytics tag to the entry document when the build sets
// RW_ANALYTICS_ID (environment or .env file); without it the page has no tag.
import { loadEnv } from 'vite';

const MEASUREMENT_ID = /^[A-Za-z0-9-]+$/;

export function analyticsTagHtml(id) {
  return [
    `<script async src="https://www.googletagmanager.com/gtag/js?id=${id}"></script>`,
    '<script>',
    '  window.dataLayer = window.dataLayer || [];',
    '  function gtag() { dataLayer.push(arguments); }',
    "  gtag('js', new Date());",
    `  gtag('config', '${id}');`,
    '</script>',
  ].join('\n    ');
}

export function analyticsTag() {
  let id = '';
  return {
    name: 'analytics-tag',
    configResolved(config) {
      id = loadEnv(config.mode, config.envDir ?? config.root, 'RW_').RW_ANALYTICS_ID ?? '';
      if (id && !MEASUREMENT_ID.test(id)) {
        throw new Error(`RW_ANALYTICS_ID is not a measurement id: ${id}`);
      }
    },
    transformIndexHtml(html) {
      return html.replace(/^([ \t]*)<!-- analytics -->\n/m, (_, indent) =>
        id ? `${indent}${analyticsTagHtml(id)}\n` : '',
      );
    },
  };
}
