// First-load JavaScript per page of the export: every script an exported page names in its
// HTML (layouts included, nomodule polyfills left out), gzipped and summed.
// Usage: node scripts/first-load.mjs [out-dir]; `firstLoad(outDir)` gives the same rows to other scripts.
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

export const DEFAULT_OUT = fileURLToPath(new URL('../out', import.meta.url));

function pages(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (name === '_next') return [];
    if (statSync(path).isDirectory()) return pages(path);
    return name === 'index.html' ? [path] : [];
  });
}

/** One row per exported page, sorted by route: `{ route, bytes, kB }` (gzip -9, kB rounded to 0.1). */
export function firstLoad(out = DEFAULT_OUT) {
  if (!existsSync(join(out, 'index.html'))) throw new Error(`${out} holds no static export; run \`npx next build\` in frontend first`);
  const gz = new Map();
  const gzipped = (file) => {
    if (!gz.has(file)) gz.set(file, gzipSync(readFileSync(file), { level: 9 }).length);
    return gz.get(file);
  };
  const rows = pages(out).map((html) => {
    const text = readFileSync(html, 'utf8');
    // Scripts marked nomodule are for browsers without modules; the web view never runs them.
    const tags = [...text.matchAll(/<script\b[^>]*>/g)].map((m) => m[0]).filter((tag) => !/nomodule/i.test(tag));
    const scripts = new Set(tags.map((tag) => /\ssrc="([^"]+\.js)"/.exec(tag)?.[1]).filter(Boolean));
    const bytes = [...scripts].reduce((sum, src) => sum + gzipped(join(out, src.replace(/^\//, ''))), 0);
    const route = '/' + relative(out, html).replace(/index\.html$/, '').replace(/\/$/, '');
    return { route, bytes, kB: Math.round(bytes / 100) / 10 };
  });
  return rows.sort((a, b) => a.route.localeCompare(b.route));
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  for (const r of firstLoad(process.argv[2] ?? DEFAULT_OUT)) console.log(`${r.route.padEnd(36)} ${r.kB.toFixed(1).padStart(7)} kB`);
}
