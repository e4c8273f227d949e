// The start page's "no session → /login" script, moved to the top of the exported page's head.
// The framework puts its stylesheet and script tags first, and a script after a stylesheet
// waits until the sheet has loaded; first in the head it runs as soon as it is parsed.
// Usage: node scripts/hoist-start-redirect.mjs [out-dir]
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const redirect = /<script id="start-redirect">[\s\S]*?<\/script>/;
// The character set must stay the first thing the parser meets.
const charset = /<meta charSet="utf-8"\/>/i;

export function hoistStartRedirect(html) {
  const script = redirect.exec(html)?.[0];
  const meta = charset.exec(html);
  if (!script || !meta) return html;
  const without = html.replace(script, '');
  const at = without.search(charset) + meta[0].length;
  return without.slice(0, at) + script + without.slice(at);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const out = process.argv[2] ?? fileURLToPath(new URL('../out', import.meta.url));
  const page = join(out, 'index.html');
  const html = readFileSync(page, 'utf8');
  const hoisted = hoistStartRedirect(html);
  if (!redirect.test(html)) throw new Error(`${page}: the start redirect script is missing`);
  writeFileSync(page, hoisted);
}
