// Serves the static export the way the desktop host does: the exact file, then
// "+ .html", then "+ /index.html", else the start page "/index.html".
import http from 'node:http';
import fs from 'node:fs/promises';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.json': 'application/json',
  '.png': 'image/png',
  '.ico': 'image/vnd.microsoft.icon',
  '.svg': 'image/svg+xml',
};

async function readFileIn(root, rel) {
  const full = path.join(root, rel);
  // ".." never leaves the export, as in the host where such a key matches nothing.
  if (!full.startsWith(root + path.sep)) return null;
  try {
    const stat = await fs.stat(full);
    return stat.isFile() ? { body: await fs.readFile(full), file: full } : null;
  } catch {
    return null;
  }
}

export async function resolveExportPath(root, urlPath) {
  let p = urlPath.split('?')[0].split('#')[0];
  if (p.endsWith('/')) p = p.slice(0, -1);
  try {
    p = decodeURIComponent(p);
  } catch {
    /* keep the raw text */
  }
  p = p.replace(/^\/+/, '') || 'index.html';
  const segments = p.split(/[\\/]/).filter((s) => s !== '' && s !== '.');
  if (segments.includes('..')) p = null;
  else p = segments.join('/');
  const candidates = p === null ? [] : [p, `${p}.html`, `${p}/index.html`];
  candidates.push('index.html');
  for (const c of candidates) {
    const found = await readFileIn(root, c);
    if (found) return found;
  }
  return null;
}

export async function startStaticServer(root, port = 0) {
  const absRoot = path.resolve(root);
  const server = http.createServer(async (req, res) => {
    const found = await resolveExportPath(absRoot, req.url ?? '/');
    if (!found) {
      res.writeHead(404).end();
      return;
    }
    // The type follows the request path, as in the host (routes without a dot are HTML).
    const reqPath = (req.url ?? '/').split('?')[0];
    const ext = path.extname(reqPath);
    const type = TYPES[ext] ?? (found.body.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) ? 'image/png' : 'text/html; charset=utf-8');
    res.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' });
    res.end(found.body);
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  const { port: actual } = server.address();
  return { server, origin: `http://127.0.0.1:${actual}`, close: () => new Promise((r) => { server.closeAllConnections(); server.close(() => r()); }) };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const root = process.argv[2] ?? 'out';
  const port = Number(process.argv[3] ?? 3100);
  const { origin } = await startStaticServer(root, port);
  console.log(`serving ${root} at ${origin}`);
}
