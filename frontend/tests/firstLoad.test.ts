// @vitest-environment node
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { afterAll, describe, expect, it } from 'vitest';
import { firstLoad } from '../scripts/first-load.mjs';

const out = mkdtempSync(join(tmpdir(), 'first-load-'));
afterAll(() => rmSync(out, { recursive: true, force: true }));

function put(path: string, text: string): number {
  mkdirSync(dirname(join(out, path)), { recursive: true });
  writeFileSync(join(out, path), text);
  return gzipSync(Buffer.from(text), { level: 9 }).length;
}

const page = (...tags: string[]) => `<!DOCTYPE html><html><head>${tags.join('')}</head><body></body></html>`;

describe('first-load reading of an export', () => {
  const shared = put('_next/static/chunks/shared.js', 'console.log("shared");'.repeat(50));
  const layout = put('_next/static/chunks/app/layout.js', 'let layout = 1;'.repeat(40));
  put('_next/static/chunks/polyfills.js', 'x'.repeat(5000));
  const chat = put('_next/static/chunks/app/chat/page.js', 'const chat = "hello";'.repeat(30));
  put('index.html', page('<script src="/_next/static/chunks/shared.js" async=""></script>', '<script src="/_next/static/chunks/polyfills.js" noModule=""></script>'));
  put(
    'customer/chat/index.html',
    page(
      '<script src="/_next/static/chunks/shared.js" async=""></script>',
      // The same script named twice (preload and tag) counts once; inline scripts count nothing.
      '<script src="/_next/static/chunks/shared.js" async=""></script>',
      '<script>self.__next_f=[]</script>',
      '<script src="/_next/static/chunks/app/layout.js" async=""></script>',
      '<script src="/_next/static/chunks/app/chat/page.js" async=""></script>',
      '<script src="/_next/static/chunks/polyfills.js" noModule=""></script>',
    ),
  );
  put('customer/chat/index.txt', 'not a page');

  it('sums each page’s scripts once, layouts included and nomodule polyfills left out', () => {
    expect(firstLoad(out)).toEqual([
      { route: '/', bytes: shared, kB: Math.round(shared / 100) / 10 },
      { route: '/customer/chat', bytes: shared + layout + chat, kB: Math.round((shared + layout + chat) / 100) / 10 },
    ]);
  });

  it('refuses a folder without an export, naming the build to run', () => {
    expect(() => firstLoad(join(out, 'missing'))).toThrow(/next build/);
  });
});
