// Puts the exported pages' heads in the order the first paint needs. The framework writes its
// stylesheet and script tags first:
// - the start page's "no session → /login" script goes to the top of its head: a script after
//   a stylesheet waits until the sheet has loaded, first in the head it runs once parsed;
// - the antd styles written at export go ahead of the site's stylesheets, where the client's
//   own antd styles go, so the site's rules win ties over antd's as they do once it runs.
// Usage: node scripts/order-heads.mjs [out-dir]
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const redirect = /<script id="start-redirect">[\s\S]*?<\/script>/;
const exportStyles = /<style data-antd-export=""[^>]*>[\s\S]*?<\/style>/g;
// The character set must stay the first thing the parser meets.
const charset = /<meta charSet="utf-8"\/>/i;

function afterCharset(html, moved) {
  const meta = charset.exec(html);
  if (!meta) return null;
  const at = meta.index + meta[0].length;
  return html.slice(0, at) + moved + html.slice(at);
}

export function hoistStartRedirect(html) {
  const script = redirect.exec(html)?.[0];
  if (!script || !charset.test(html)) return html;
  return afterCharset(html.replace(script, ''), script);
}

export function hoistExportStyles(html) {
  const styles = html.match(exportStyles);
  if (!styles || !charset.test(html)) return html;
  return afterCharset(html.replace(exportStyles, ''), styles.join(''));
}

function* htmlFiles(dir) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const file = join(dir, entry.name);
    if (entry.isDirectory()) yield* htmlFiles(file);
    else if (entry.name.endsWith('.html')) yield file;
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const out = process.argv[2] ?? fileURLToPath(new URL('../out', import.meta.url));
  const start = join(out, 'index.html');
  if (!redirect.test(readFileSync(start, 'utf8'))) throw new Error(`${start}: the start redirect script is missing`);
  for (const file of htmlFiles(out)) {
    const html = readFileSync(file, 'utf8');
    // Styles first, then the redirect ahead of them: it must not wait for anything.
    const ordered = hoistStartRedirect(hoistExportStyles(html));
    if (ordered !== html) writeFileSync(file, ordered);
  }
}
