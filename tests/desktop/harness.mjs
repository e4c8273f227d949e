// Drives the real lumora_desktop under Xvfb through WebKitWebDriver.
import { spawn, execFileSync } from 'node:child_process';
import { createInterface } from 'node:readline';
import { mkdtempSync, rmSync, mkdirSync, writeFileSync, chmodSync, readFileSync, existsSync, readdirSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { createServer } from 'node:net';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
export const repoRoot = resolve(here, '../..');
export const appBinary = process.env.LUMORA_DESKTOP_BIN
  ?? resolve(repoRoot, process.env.BUILD_DIR ?? 'build', 'src/lumora_desktop');

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

// Polls until fn returns a truthy value; the limit only guards against hangs. `where`, when
// given, says on a time-out where things stood (the page's address, say).
export async function waitFor(fn, { timeout = 30000, interval = 100, what = 'condition', where } = {}) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    try {
      last = await fn();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    await sleep(interval);
  }
  let context = '';
  if (where) {
    try {
      context = `; ${JSON.stringify(await where())}`;
    } catch (error) {
      context = `; ${error.message}`;
    }
  }
  throw new Error(`timed out waiting for ${what}: ${last instanceof Error ? last.message : JSON.stringify(last)}${context}`);
}

// Resolves once the child has ended; one killed by a signal keeps `exitCode` null, and one
// that has already ended emits no further 'exit' to wait for.
function ended(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((r) => child.once('exit', r));
}

// Every wait on a process has a deadline of its own, far inside a test file's ten minutes,
// so a process that does not end fails its test and the test's clean-up still runs.
export const processDeadline = 30000;

// The child's {code, signal} once it has ended; a child still running at the deadline fails
// the wait, saying what it wrote.
export async function exitOf(child, { timeout = processDeadline, what = 'process' } = {}) {
  let timer;
  const deadline = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} (pid ${child.pid}) still running after ${timeout} ms: ${child.output ?? ''}`)), timeout);
  });
  try {
    await Promise.race([ended(child), deadline]);
  } finally {
    clearTimeout(timer);
  }
  return { code: child.exitCode, signal: child.signalCode };
}

// Ends a child we started: SIGTERM (or the given signal), then SIGKILL if it lingers.
export async function stopProcess(child, signal = 'SIGTERM') {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  child.kill(signal);
  try {
    await exitOf(child, { timeout: 10000 });
  } catch {
    child.kill('SIGKILL');
    await exitOf(child, { timeout: 10000 });
  }
}

function startProcess(cmd, args, options = {}) {
  const child = spawn(cmd, args, { stdio: ['ignore', 'pipe', 'pipe'], ...options });
  child.output = '';
  child.stdout.on('data', (d) => { child.output += d; });
  child.stderr.on('data', (d) => { child.output += d; });
  child.exited = new Promise((r) => child.once('exit', (code, signal) => r({ code, signal })));
  return child;
}

// One X display with a window manager, private to a test file.
export class Display {
  // A window manager that does not come up (it happens, rarely, on a busy machine) gets
  // a whole new display; a display that fails is always taken down, so no stray
  // server keeps the test file from ending.
  static async start(options = {}) {
    let failure;
    for (let attempt = 1; attempt <= 3; attempt++) {
      const display = new Display();
      try {
        await display.launch(options);
        return display;
      } catch (err) {
        failure = err;
        await display.stop();
      }
    }
    throw failure;
  }

  async launch({ tray = false }) {
    // A random number rather than the lowest free one: a server that has just ended may
    // still be cleaning up the lowest number's socket. A taken number fails this attempt.
    const wanted = 100 + Math.floor(Math.random() * 800);
    // -noreset: by default the server resets when its last client leaves, and a client that
    // connects meanwhile is refused; the first checks below come and go before openbox and
    // trayer have connected.
    const xvfb = spawn('Xvfb', [`:${wanted}`, '-displayfd', '3', '-noreset', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    });
    this.processes = [xvfb];
    const number = await new Promise((res, rej) => {
      let text = '';
      xvfb.stdio[3].on('data', (d) => {
        text += d;
        if (text.includes('\n')) res(text.trim());
      });
      xvfb.once('exit', () => rej(new Error('Xvfb did not start')));
    });
    this.name = `:${number}`;
    const wm = startProcess('openbox', [], { env: this.helperEnv() });
    this.processes.push(wm);
    let trayer = null;
    if (tray) {
      trayer = startProcess('trayer', ['--edge', 'top', '--align', 'right', '--widthtype', 'pixel', '--width', '200', '--height', '32'],
        { env: this.helperEnv() });
      this.processes.push(trayer);
    }
    await waitFor(() => wm.exitCode !== null || this.x('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK']).includes('window id'),
      { timeout: 15000, what: `window manager on ${this.name}` });
    if (wm.exitCode !== null) throw new Error(`openbox ended with ${wm.exitCode} on ${this.name}: ${wm.output}`);
    if (trayer) {
      await waitFor(() => trayer.exitCode !== null || this.tree().includes('"panel": ("panel" "trayer")'),
        { timeout: 15000, what: `tray panel on ${this.name}` });
      if (trayer.exitCode !== null) throw new Error(`trayer ended with ${trayer.exitCode} on ${this.name}: ${trayer.output}`);
    }
  }

  // The display's own programs (window manager, tray, sentinel) reach no session bus: with
  // none given, GTK's accessibility bridge in trayer would start one of its own on this
  // display, and the accessibility services it starts hold our output pipes as orphans that
  // can outlive the display, keeping the test file from ending.
  helperEnv() {
    return { ...process.env, DISPLAY: this.name, NO_AT_BRIDGE: '1', DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/lumora-no-bus' };
  }

  // A command that hangs (xdotool --sync on a window that never gets there) fails its call.
  x(cmd, args) {
    return execFileSync(cmd, args, {
      env: { ...process.env, DISPLAY: this.name }, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], timeout: 20000, killSignal: 'SIGKILL',
    });
  }

  // xwininfo gives up ("Can't query window tree") when a window vanishes while it walks
  // the tree; a fresh walk sees a settled tree.
  tree() {
    for (let attempt = 1; ; attempt++) {
      try {
        return this.x('xwininfo', ['-root', '-tree']);
      } catch (err) {
        if (attempt >= 5) throw err;
      }
    }
  }

  // Top-level windows whose name is exactly `title`: [{id, width, height, x, y}]
  windows(title) {
    const tree = this.tree();
    const result = [];
    for (const line of tree.split('\n')) {
      const m = line.match(/^\s+(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)/);
      if (m && m[2] === title) result.push({ id: m[1], width: +m[3], height: +m[4], x: +m[7], y: +m[8] });
    }
    return result;
  }

  // The tray icons embedded in the tray host whose window class is `className`.
  trayIcons(className) {
    const tree = this.tree();
    const icons = [];
    for (const line of tree.split('\n')) {
      const m = line.match(/^\s+(0x[0-9a-f]+) ".*": \("([^"]*)" "[^"]*"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)/);
      if (m && m[2] === className) icons.push({ id: m[1], x: +m[5] + Math.floor(+m[3] / 2), y: +m[6] + Math.floor(+m[4] / 2) });
    }
    return icons;
  }

  // The tray's popup menu: an unnamed override-redirect window of the app, taller than a
  // tray icon.
  trayMenu() {
    for (const line of this.tree().split('\n')) {
      const m = line.match(/^\s+(0x[0-9a-f]+) "lumora_desktop": \("lumora_desktop" "Lumora_desktop"\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/);
      if (m && +m[3] > 40 && +m[2] > 40 && +m[2] < 400 && this.isViewable(m[1])) {
        return { id: m[1], width: +m[2], height: +m[3], x: +m[4], y: +m[5] };
      }
    }
    return null;
  }

  // The tray host lays a new icon out in steps: an icon to click is one that is mapped and
  // stays in place between two looks.
  async settledTrayIcon(className = 'lumora-tray') {
    let last = null;
    return waitFor(() => {
      const icon = this.trayIcons(className)[0];
      const settled = icon && last && icon.x === last.x && icon.y === last.y && this.isViewable(icon.id);
      last = icon;
      return settled && icon;
    }, { interval: 250, what: 'tray icon in place' });
  }

  // 退出 from the XEmbed tray icon's menu: the second of its two items.
  async quitFromTray() {
    const icon = await this.settledTrayIcon();
    this.click(icon.x, icon.y, 3);
    const menu = await waitFor(() => this.trayMenu(), { what: 'tray menu' });
    this.click(menu.x + 30, menu.y + Math.floor((menu.height * 3) / 4), 1);
  }

  click(x, y, button = 1) {
    this.x('xdotool', ['mousemove', '--sync', String(x), String(y), 'click', String(button)]);
  }

  // Closes a window that hides on close, with a close request as the window manager sends it
  // (openbox: Alt+F4 on the active window), and waits until it is off screen. A close that is
  // lost says where the focus and the window stood, for it has been seen once and not since.
  async closeToHidden(id) {
    const keysBefore = this.userTime(id);
    this.x('xdotool', ['windowactivate', '--sync', id, 'key', 'alt+F4']);
    try {
      await waitFor(() => !this.isViewable(id), { what: 'window hidden' });
      // Off screen as a hidden window, not as a minimised one (that is the close without a tray).
      if (this.wmState(id) === 'Iconic') throw new Error('the window was minimised instead of hidden');
    } catch (err) {
      const look = (read) => {
        try {
          return read();
        } catch (e) {
          return e.message;
        }
      };
      err.message += `; active window ${look(() => this.activeWindow())}, window ${id}: `
        + look(() => this.x('xprop', ['-id', id, 'WM_STATE', '_NET_WM_STATE']).replace(/\s+/g, ' ').trim());
      // Whether the app itself took the key press (the window manager's binding did not), and
      // whether the same close a moment later gets through: the report, not a retry.
      err.message += `; app's last key time ${keysBefore} before, ${look(() => this.userTime(id))} after`;
      this.x('xdotool', ['windowactivate', '--sync', id, 'key', 'alt+F4']);
      err.message += await waitFor(() => !this.isViewable(id), { timeout: 5000 })
        .then(() => '; a second close hid it', () => '; a second close was lost as well');
      throw err;
    }
  }

  // Closes a window where a close minimises it (no tray shows the app's icon) and waits until
  // the window manager holds it iconic.
  async closeToMinimised(id) {
    this.x('xdotool', ['windowactivate', '--sync', id, 'key', 'alt+F4']);
    await waitFor(() => !this.isViewable(id) && this.wmState(id) === 'Iconic', { what: 'window minimised' });
  }

  // The ICCCM state the window manager gives a window: Normal, Iconic, or null once withdrawn.
  wmState(id) {
    return this.x('xprop', ['-id', id, 'WM_STATE']).match(/window state: (\w+)/)?.[1] ?? null;
  }

  // A window that has drawn something: its picture is not all black (an unpainted window is).
  async painted(id) {
    await waitFor(() => Number(this.x('import', ['-window', id, '-format', '%[fx:mean]', 'info:-'])) > 0.05,
      { what: `window ${id} painted` });
  }

  // Keys typed into a window as the user types them (the window is activated first).
  keys(id, ...keys) {
    this.x('xdotool', ['windowactivate', '--sync', id, 'key', '--clearmodifiers', ...keys]);
  }

  // The time of the last user input the app took in this window (GDK keeps it in
  // _NET_WM_USER_TIME, on a window of its own).
  userTime(id) {
    try {
      const holder = this.x('xprop', ['-id', id, '_NET_WM_USER_TIME_WINDOW']).match(/window id # (0x[0-9a-f]+)/)?.[1];
      return [id, holder].filter(Boolean)
        .map((w) => this.x('xprop', ['-id', w, '_NET_WM_USER_TIME']).match(/= (\d+)/)?.[1] ?? 'none').join('/');
    } catch (e) {
      return e.message;
    }
  }

  activeWindow() {
    return `0x${Number(this.x('xdotool', ['getactivewindow']).trim()).toString(16)}`;
  }

  // A later action through the window manager: a small window of our own, mapped only after
  // the manager has dealt with every request made before it. A check for something that
  // must not have happened follows this rather than a pause.
  async settled() {
    const marker = startProcess('xmessage', ['-title', 'lumora-sentinel', 'sentinel'],
      { env: this.helperEnv() });
    try {
      await waitFor(() => this.windows('lumora-sentinel').some((w) => this.isViewable(w.id)),
        { what: `window manager sentinel: ${marker.output}` });
    } finally {
      await stopProcess(marker);
    }
  }

  isViewable(id) {
    return this.x('xwininfo', ['-id', id]).includes('Map State: IsViewable');
  }

  async stop() {
    const processes = [...(this.processes ?? [])].reverse();
    await Promise.all(processes.map((p) => stopProcess(p)));
  }
}

// A private home for the app: its own data folder, runtime folder and PATH additions.
export class Profile {
  constructor() {
    this.root = mkdtempSync(join(tmpdir(), 'lumora-desktop-'));
    this.home = join(this.root, 'home');
    this.bin = join(this.root, 'bin');
    this.runtime = join(this.root, 'run');
    for (const d of [this.home, this.bin, this.runtime]) mkdirSync(d, { recursive: true, mode: 0o700 });
  }

  env(extra = {}) {
    return {
      ...process.env,
      HOME: this.home,
      XDG_DATA_HOME: join(this.home, '.local/share'),
      XDG_CACHE_HOME: join(this.home, '.cache'),
      XDG_CONFIG_HOME: join(this.home, '.config'),
      XDG_RUNTIME_DIR: this.runtime,
      PATH: `${this.bin}:${process.env.PATH}`,
      ...extra,
    };
  }

  // A stand-in program on PATH that records each call's arguments, one JSON line per call.
  recordingProgram(name) {
    const log = join(this.root, `${name}.calls`);
    const script = `#!/bin/sh\nnode -e 'require("fs").appendFileSync(process.argv[1], JSON.stringify(process.argv.slice(2))+"\\n")' "${log}" "$@"\n`;
    writeFileSync(join(this.bin, name), script);
    chmodSync(join(this.bin, name), 0o755);
    return () => (existsSync(log) ? readFileSync(log, 'utf8').trim().split('\n').filter(Boolean).map((l) => JSON.parse(l)) : []);
  }

  // This profile's running processes whose program path ends with `name`.
  running(name) {
    return readdirSync('/proc').filter((pid) => /^\d+$/.test(pid)).filter((pid) => {
      try {
        return readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0].endsWith(name)
          && readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`HOME=${this.home}`);
      } catch {
        return false;
      }
    });
  }

  // Ends every app process started with this profile, also those a wrapper left behind.
  async killApps() {
    const ours = () => this.running('lumora_desktop');
    for (const pid of ours()) {
      try { process.kill(Number(pid), 'SIGKILL'); } catch { /* already gone */ }
    }
    await waitFor(() => ours().length === 0, { what: 'app processes to end' });
  }

  // Waits until no process with this profile's home runs any more: the web view's helper
  // processes end a moment after the app and may still write their caches until then.
  async processesEnded() {
    const running = () => readdirSync('/proc').filter((pid) => /^\d+$/.test(pid)).some((pid) => {
      try {
        return readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`HOME=${this.home}`);
      } catch {
        return false;
      }
    });
    await waitFor(() => !running(), { what: 'profile processes to end' });
  }

  // Waits until the web view has written `text` to a file of the app's data folder (web
  // storage keeps its values there, as UTF-16 or UTF-8), so a restart can find it.
  async written(text) {
    const forms = [Buffer.from(text, 'utf16le'), Buffer.from(text, 'utf8')];
    const holds = (dir) => readdirSync(dir, { withFileTypes: true }).some((entry) => {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) return holds(path);
      if (!entry.isFile() || statSync(path).size > 64 * 1024 * 1024) return false;
      const bytes = readFileSync(path);
      return forms.some((form) => bytes.includes(form));
    });
    const data = join(this.home, '.local/share');
    await waitFor(() => existsSync(data) && holds(data), { what: `"${text}" written under ${data}` });
  }

  remove() {
    rmSync(this.root, { recursive: true, force: true });
  }
}

// Starts lumora_desktop directly (no automation), for what a user does from outside the page.
export function launchApp(display, profile, args = [], extraEnv = {}) {
  return startProcess(appBinary, args, { env: { ...profile.env(extraEnv), DISPLAY: display.name } });
}

// A wrapper that starts the app and records its exit status, for runs the driver starts.
export function statusRecorder(profile) {
  const name = `app-${Date.now()}-${Math.floor(Math.random() * 1e6)}`;
  const status = join(profile.root, `${name}.status`);
  const binary = join(profile.bin, name);
  writeFileSync(binary, `#!/bin/sh\n"${appBinary}" "$@"\necho $? > "${status}"\n`);
  chmodSync(binary, 0o755);
  return { binary, exitStatus: () => (existsSync(status) ? readFileSync(status, 'utf8').trim() : null) };
}

// The W3C WebDriver protocol, just what the suites use.
export class Driver {
  static async start(display, profile, extraEnv = {}) {
    const driver = new Driver();
    driver.port = await freePort();
    driver.process = startProcess('WebKitWebDriver', [`--port=${driver.port}`, '--host=127.0.0.1'], {
      env: { ...profile.env(extraEnv), DISPLAY: display.name },
    });
    driver.base = `http://127.0.0.1:${driver.port}`;
    await waitFor(async () => (await fetch(`${driver.base}/status`)).ok, { what: 'WebKitWebDriver' });
    return driver;
  }

  // Each command has a deadline: one that outlasts it fails instead of holding the test.
  async request(method, path, body, { timeout = 90000 } = {}) {
    const response = await fetch(`${this.base}${path}`, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeout),
    });
    const json = await response.json();
    if (!response.ok) {
      const error = new Error(`${method} ${path}: ${json.value?.error} ${json.value?.message}`);
      error.webdriver = json.value;
      throw error;
    }
    return json.value;
  }

  // Starts lumora_desktop (or a wrapper around it) in automation mode; resolves with a session.
  async launch(args = [], { binary = appBinary } = {}) {
    const value = await this.request('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          browserName: 'LumoraAI',
          'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] },
        },
      },
    });
    const session = new Session(this, value.sessionId);
    // Compositions run for a while on a busy machine; a hang still ends the test.
    await session.cmd('POST', '/timeouts', { script: 180000 });
    return session;
  }

  async stop() {
    await stopProcess(this.process);
  }
}

export class Session {
  constructor(driver, id) {
    this.driver = driver;
    this.id = id;
  }

  cmd(method, path, body, options) {
    return this.driver.request(method, `/session/${this.id}${path}`, body, options);
  }

  url() { return this.cmd('GET', '/url'); }
  navigate(url) { return this.cmd('POST', '/url', { url }); }
  title() { return this.cmd('GET', '/title'); }

  // Runs a function body in the page; `args` are its arguments.
  run(body, ...args) {
    return this.cmd('POST', '/execute/sync', { script: body, args });
  }

  // Runs an async function body in the page and returns what it resolves to; a rejection
  // comes back as {rejected: text}.
  runAsync(body, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      (async (...args) => { ${body} })(...Array.from(arguments).slice(0, -1))
        .then((value) => done({ value }), (error) => done({ rejected: error instanceof Error ? error.message : error }));`;
    // Beyond the script time-out the driver itself answers with, so that answer is the one seen.
    return this.cmd('POST', '/execute/async', { script, args }, { timeout: 200000 });
  }

  // The start page hands every visitor on (to the sign-in page, or with a session to the
  // workbench), so what a test sets up in the page is set up where it stays: on a page that
  // has read the session (the web client marks the document then). A session stored before
  // that check would be found by it, and the sign-in page would hand on once more, to the
  // workbench, over whatever page the test opens next.
  async settled(timeout = 30000) {
    return waitFor(() => this.run(`return location.pathname !== '/' && document.documentElement.dataset.session === 'ready'`),
      { timeout, what: 'the start page to hand on', where: () => this.url() });
  }

  async waitForPath(path, timeout = 30000) {
    return waitFor(async () => new URL(await this.url()).pathname === path, { timeout, what: `page ${path}` });
  }

  async close() {
    try {
      await this.driver.request('DELETE', `/session/${this.id}`);
    } catch {
      // The app ends with the session either way.
    }
  }
}

// A private session bus for one test file: `address` goes into DBUS_SESSION_BUS_ADDRESS.
export class SessionBus {
  static async start() {
    const bus = new SessionBus();
    bus.process = startProcess('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address']);
    bus.address = await waitFor(() => bus.process.output.match(/^(unix:\S+)\n/m)?.[1], { what: 'dbus-daemon address' });
    return bus;
  }

  // The services the bus started for its clients (the accessibility bus and its registry)
  // leave it as daemons, carrying its address, and hold its output pipe: one that outlived
  // the bus would keep running and hold the test file open. They end with the bus.
  async stop() {
    const services = processesWith(`DBUS_SESSION_BUS_ADDRESS=${this.address}`, `DBUS_STARTER_ADDRESS=${this.address}`);
    await stopProcess(this.process);
    await endPids(services.filter((p) => p !== process.pid));
  }
}

// Processes whose environment holds one of `entries`.
function processesWith(...entries) {
  return readdirSync('/proc').filter((p) => /^\d+$/.test(p)).filter((p) => {
    try {
      return readFileSync(`/proc/${p}/environ`, 'utf8').split('\0').some((v) => entries.includes(v));
    } catch {
      return false;
    }
  }).map(Number);
}

// SIGTERM, then SIGKILL for those still there at the deadline.
async function endPids(pids) {
  const alive = () => pids.filter((p) => {
    try {
      return !/\) Z /.test(readFileSync(`/proc/${p}/stat`, 'utf8'));
    } catch {
      return false;
    }
  });
  const signal = (name) => alive().forEach((p) => { try { process.kill(p, name); } catch { /* gone */ } });
  signal('SIGTERM');
  try {
    await waitFor(() => alive().length === 0, { timeout: 10000, what: 'bus services to end' });
  } catch {
    signal('SIGKILL');
    await waitFor(() => alive().length === 0, { timeout: 10000, what: 'bus services to end after SIGKILL' });
  }
}

// The StatusNotifier watcher and host stand-in (sni_host.py) on a session bus; requests
// travel as JSON lines, each answered within a deadline.
export class SniHost {
  static async start(address, options = []) {
    const h = new SniHost();
    h.process = spawn('/usr/bin/python3', [join(repoRoot, 'tests/desktop/sni_host.py'), ...options], {
      env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: address },
      stdio: ['pipe', 'pipe', 'inherit'],
    });
    h.messages = [];
    h.pending = new Map();
    h.seq = 0;
    h.exited = new Promise((r) => h.process.once('exit', r));
    // A stand-in that ends leaves no request waiting for ever.
    h.exited.then(() => h.pending.forEach((settle) => settle({ error: 'the stand-in ended' })));
    createInterface({ input: h.process.stdout }).on('line', (line) => {
      const message = JSON.parse(line);
      if (message.seq === undefined) {
        h.messages.push(message);
      } else {
        h.pending.get(message.seq)?.(message);
        h.pending.delete(message.seq);
      }
    });
    try {
      await waitFor(() => h.messages.some((m) => m.ready), { what: 'StatusNotifierWatcher stand-in' });
    } catch (err) {
      await h.stop();
      throw err;
    }
    return h;
  }

  registrations() { return this.messages.filter((m) => m.registered).length; }

  async request(op, fields = {}, { timeout = processDeadline } = {}) {
    const seq = ++this.seq;
    let timer;
    const reply = new Promise((r) => {
      this.pending.set(seq, r);
      timer = setTimeout(() => r({ error: `no answer to ${op} within ${timeout} ms` }), timeout);
    });
    this.process.stdin.write(`${JSON.stringify({ seq, op, ...fields })}\n`);
    const message = await reply;
    clearTimeout(timer);
    this.pending.delete(seq);
    if (message.error !== undefined) throw new Error(message.error);
    return message.ok;
  }

  async stop() {
    await stopProcess(this.process);
  }
}

const platformBinary = process.env.LUMORA_PLATFORM_BIN
  ?? resolve(repoRoot, process.env.BUILD_DIR ?? 'build', 'server/lumora_platform');

// The real local platform server on a port of its own, with its data inside the profile.
// The port is the one our process reports having bound, so nothing else that happens to
// listen on the build's default origin can answer in its place. The app reaches it through
// `env` (a test build's platform override).
export async function startPlatform(profile, demoPassword) {
  const platform = startProcess(platformBinary,
    ['--listen', '127.0.0.1:0', '--data-dir', join(profile.root, 'platform')],
    { env: { ...process.env, LUMORA_DEMO_PASSWORD: demoPassword, LUMORA_PWHASH: 'fast', LUMORA_DEV_MODE: '1' } });
  const origin = await waitFor(() => {
    if (platform.exitCode !== null) throw new Error(`lumora_platform ended with ${platform.exitCode}: ${platform.output}`);
    return platform.output.match(/listening on (http:\/\/127\.0\.0\.1:\d+)\n/)?.[1];
  }, { what: `platform server address: ${platform.output}` });
  // Our demo password signs in: the server that answers is the one we started.
  const login = await fetch(`${origin}/api/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ phone: '13800000003', password: demoPassword }),
  });
  if (!login.ok) throw new Error(`platform on ${origin} refused our demo account: ${login.status} ${platform.output}`);
  return {
    origin,
    env: { LUMORA_TEST_PLATFORM_ORIGIN: origin },
    async stop() {
      await stopProcess(platform);
    },
  };
}
