import { defineConfig } from 'vitest/config';
import path from 'node:path';

// The engine's own suite; the web client's config only collects tests/.
export default defineConfig({
  resolve: { alias: { '@': path.resolve(__dirname, '..') } },
  test: {
    root: path.resolve(__dirname, '..'),
    environment: 'jsdom',
    include: ['ai/**/*.test.ts'],
    pool: 'forks',
    testTimeout: 20000,
  },
});
