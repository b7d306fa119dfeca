import { defineConfig } from 'vite';
import vue from '@vitejs/plugin-vue';
import { analyticsTag } from './vite-plugins/analytics-tag.js';

export default defineConfig({
  plugins: [vue(), analyticsTag()],
  base: '/',
  // The page uses the composition mode of vue-i18n and hands it message functions (src/i18n.js);
  // these flags leave the legacy interface, the global components and the message compiler out.
  define: {
    __VUE_I18N_LEGACY_API__: false,
    __VUE_I18N_FULL_INSTALL__: false,
    __INTLIFY_DROP_MESSAGE_COMPILER__: true,
    __INTLIFY_PROD_DEVTOOLS__: false,
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // One script bundle and one stylesheet.
    cssCodeSplit: false,
    chunkSizeWarningLimit: 1024,
    rolldownOptions: {
      // The message tables hold many scripts; written as escapes, the bundle stays pure ASCII, which
      // the web view keeps at one byte per character instead of two.
      output: { charset: 'ascii' },
    },
  },
  test: {
    environment: 'happy-dom',
    include: ['tests/**/*.test.js'],
    setupFiles: ['tests/support/setup.js'],
    restoreMocks: true,
    // Mounting whole panes is slow on a busy two-core machine; a stuck test still fails.
    testTimeout: 30000,
  },
});
