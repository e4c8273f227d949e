// The peer the desktop app is measured against: Chromium in app mode showing the same static
// export, served from loopback, a fresh profile for each start, on the same display.
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { spawn } from 'node:child_process';
import { waitFor } from '../../tests/desktop/harness.mjs';
import { alive, tree } from './processes.mjs';

// The browser suites' server answers paths as the desktop host does.
export { startStaticServer as serveStatic } from '../../frontend/e2e/staticServer.mjs';

export const chromiumBinary = process.env.CHROMIUM_BIN ?? '/usr/bin/chromium';

function playwright() {
  const require = createRequire(resolve(import.meta.dirname, '../../frontend/package.json'));
  return require('playwright-core');
}

// One Chromium start in app mode with a fresh profile; `page` is the app window's page.
export async function startChromium(display, url, env = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'lumora-peer-'));
  const child = spawn(chromiumBinary, [
    `--app=${url}`, `--user-data-dir=${profile}`, '--remote-debugging-port=0',
    '--no-first-run', '--no-default-browser-check', '--password-store=basic',
    // Chromium refuses to start as root with its sandbox (containers run as root).
    ...(process.getuid() === 0 ? ['--no-sandbox'] : []),
  ], { env: { ...process.env, ...env, DISPLAY: display.name }, stdio: 'ignore' });
  const exited = new Promise((r) => child.once('exit', r));
  const portFile = join(profile, 'DevToolsActivePort');
  const port = await waitFor(() => existsSync(portFile) && readFileSync(portFile, 'utf8').split('\n')[0], { what: 'Chromium debugging port' });
  const browser = await playwright().chromium.connectOverCDP(`http://127.0.0.1:${port}`);
  const page = await waitFor(() => browser.contexts().flatMap((c) => c.pages())[0], { what: 'Chromium app window' });
  return {
    pid: child.pid,
    page,
    run: (body) => page.evaluate(new Function(body)),
    async stop() {
      const processes = tree(child.pid);
      await browser.close().catch(() => {});
      child.kill('SIGTERM');
      await exited;
      // Helpers may outlive the browser by a moment and still write into the profile.
      await waitFor(() => !processes.some(alive), { what: 'Chromium processes to end' });
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
