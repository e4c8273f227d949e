// First-load JavaScript per page of the export: every script an exported page names in its
// HTML (layouts included, nomodule polyfills left out), gzipped and summed. Usage: node scripts/first-load.mjs [out-dir]
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { gzipSync } from 'node:zlib';

const out = process.argv[2] ?? new URL('../out', import.meta.url).pathname;
const gz = new Map();
const gzipped = (file) => {
  if (!gz.has(file)) gz.set(file, gzipSync(readFileSync(file), { level: 9 }).length);
  return gz.get(file);
};

function pages(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (name === '_next') return [];
    if (statSync(path).isDirectory()) return pages(path);
    return name === 'index.html' ? [path] : [];
  });
}

const rows = pages(out).map((html) => {
  const text = readFileSync(html, 'utf8');
  // Scripts marked nomodule are for browsers without modules; the web view never runs them.
  const tags = [...text.matchAll(/<script\b[^>]*>/g)].map((m) => m[0]).filter((tag) => !/nomodule/i.test(tag));
  const scripts = new Set(tags.map((tag) => /\ssrc="([^"]+\.js)"/.exec(tag)?.[1]).filter(Boolean));
  const bytes = [...scripts].reduce((sum, src) => sum + gzipped(join(out, src.replace(/^\//, ''))), 0);
  const route = '/' + relative(out, html).replace(/index\.html$/, '').replace(/\/$/, '');
  return { route, kB: Math.round(bytes / 100) / 10 };
});
rows.sort((a, b) => a.route.localeCompare(b.route));
for (const r of rows) console.log(`${r.route.padEnd(36)} ${r.kB.toFixed(1).padStart(7)} kB`);
