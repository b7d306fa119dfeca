import { defineConfig } from 'vite';
import vue from '@vitejs/plugin-vue';
import { analyticsTag } from './vite-plugins/analytics-tag.js';

export default defineConfig({
  plugins: [vue(), analyticsTag()],
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // One script bundle and one stylesheet; the complete icon collections make it large.
    cssCodeSplit: false,
    chunkSizeWarningLimit: 4096,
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
