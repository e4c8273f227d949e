import { defineConfig } from 'vitest/config';
import path from 'node:path';

export default defineConfig({
  resolve: { alias: { '@': path.resolve(__dirname) } },
  // Components are rendered in tests too; Next compiles JSX the same way.
  esbuild: { jsx: 'automatic' },
  test: {
    environment: 'jsdom',
    include: ['tests/**/*.test.ts', 'tests/**/*.test.tsx', 'ai/**/*.test.ts'],
    // Each file gets fresh module state (the one-shot expiry flag lives in a module).
    isolate: true,
    pool: 'forks',
    poolOptions: { forks: { singleFork: false } },
    testTimeout: 20000,
  },
});
