// Starts what the browser suite needs: the real lumora_platform on a free port with
// a throw-away data folder, the static export behind a host-like static server, and
// Debian's Chromium through playwright-core.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startStaticServer } from './staticServer.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const FRONTEND = path.resolve(here, '..');
export const DEMO_PASSWORD = 'e2e-demo-Pass1';
// The seeded administrator never shares the initial password agents can read.
export const ADMIN_PASSWORD = 'e2e-admin-Pass1';
/** What a demo account signs in with. */
export const passwordOf = (role) => (role === 'admin' ? ADMIN_PASSWORD : DEMO_PASSWORD);
export const PHONES = { admin: '13800000001', agent: '13800000002', customer: '13800000003' };

async function freePort() {
  const srv = net.createServer();
  await new Promise((r) => srv.listen(0, '127.0.0.1', r));
  const { port } = srv.address();
  await new Promise((r) => srv.close(r));
  return port;
}

async function waitForHttp(url, child, log) {
  for (let i = 0; i < 300; i++) {
    if (child.exitCode !== null) throw new Error(`lumora_platform exited with ${child.exitCode}:\n${log()}`);
    try {
      await fetch(url);
      return;
    } catch {
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  throw new Error(`lumora_platform did not answer at ${url}:\n${log()}`);
}

function ensureExport() {
  if (fs.existsSync(path.join(FRONTEND, 'out', 'index.html'))) return;
  const r = spawnSync('npm', ['run', 'build'], { cwd: FRONTEND, stdio: 'inherit' });
  if (r.status !== 0) throw new Error('next build failed');
}

// `providerOrigin`: a loopback stand-in that the platform calls for all three AI providers.
// `env`: further settings of the platform for this file.
export async function startHarness({ providerOrigin, env = {} } = {}) {
  ensureExport();
  const bin = path.resolve(FRONTEND, process.env.LUMORA_PLATFORM_BIN ?? '../build/server/lumora_platform');
  if (!fs.existsSync(bin)) throw new Error(`lumora_platform not found at ${bin}; build it first or set LUMORA_PLATFORM_BIN`);

  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-e2e-'));
  const port = await freePort();
  let output = '';
  const platform = spawn(bin, ['--listen', `127.0.0.1:${port}`, '--data-dir', dataDir], {
    env: {
      ...process.env,
      LUMORA_DEMO_PASSWORD: DEMO_PASSWORD,
      LUMORA_ADMIN_PASSWORD: ADMIN_PASSWORD,
      LUMORA_LOG: process.env.LUMORA_LOG ?? 'warn',
      ...(providerOrigin
        ? { LUMORA_ALIBABA_ORIGIN: providerOrigin, LUMORA_TENCENT_ORIGIN: providerOrigin, LUMORA_VOLCANO_ORIGIN: providerOrigin }
        : {}),
      ...env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  platform.stdout.on('data', (d) => (output += d));
  platform.stderr.on('data', (d) => (output += d));
  const platformOrigin = `http://127.0.0.1:${port}`;
  await waitForHttp(`${platformOrigin}/api/announcements`, platform, () => output);

  const site = await startStaticServer(path.join(FRONTEND, 'out'));
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run', '--disable-sync'],
  });

  async function newPage({ javaScriptEnabled = true, reducedMotion = 'reduce', viewport = { width: 1440, height: 900 }, deviceScaleFactor = 1 } = {}) {
    // Reduced motion: the client then opens dialogs and pop-ups without their entrance
    // animation, and a click cannot land on a dialog still growing from its first frame.
    const context = await browser.newContext({ locale: 'zh-CN', viewport, deviceScaleFactor, javaScriptEnabled, reducedMotion });
    // Test-only hook read by lib/config.ts: point the export at this run's platform.
    await context.addInitScript((origin) => {
      globalThis.__LUMORA_TEST_PLATFORM_ORIGIN__ = origin;
    }, platformOrigin);
    const page = await context.newPage();
    const visited = [];
    page.on('framenavigated', (frame) => {
      if (frame === page.mainFrame()) visited.push(new URL(frame.url()).pathname.replace(/(.)\/+$/, '$1'));
    });
    return { page, context, visited };
  }

  async function stop() {
    await browser.close().catch(() => {});
    await site.close();
    platform.kill('SIGTERM');
    // A platform killed by a signal keeps exitCode null, and has no 'exit' left to emit.
    await new Promise((r) => (platform.exitCode !== null || platform.signalCode !== null ? r() : platform.once('exit', r)));
    fs.rmSync(dataDir, { recursive: true, force: true });
  }

  // `dataDir` holds the platform's database, for suites that need rows no request makes.
  return { siteOrigin: site.origin, platformOrigin, dataDir, newPage, stop, platformLog: () => output };
}
