// The start-up update check in the real lumora_desktop: events seen by the page, the
// verified installer started with its passive arguments, the host leaving with status 0.
// The version endpoint is a loopback server that holds its answer until the page listens,
// since events sent before anyone listens are lost by design.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { writeFileSync, readFileSync, existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { Display, Driver, Profile, Session, launchApp, statusRecorder, waitFor } from '../desktop/harness.mjs';

let display;
let profile;
let server;
let origin;
let routes = {};
let keys;

function minisignKeys(name) {
  const pub = join(profile.root, `${name}.pub`);
  const key = join(profile.root, `${name}.key`);
  execFileSync('minisign', ['-G', '-W', '-p', pub, '-s', key], { stdio: 'ignore' });
  return {
    pubkey: Buffer.from(readFileSync(pub)).toString('base64'),
    sign(file, comment = 'lumora-desktop 3.6.3 linux-x86_64') {
      const sig = `${file}.${name}.minisig`;
      execFileSync('minisign', ['-S', '-s', key, '-m', file, '-x', sig, '-t', comment], { stdio: 'ignore' });
      return Buffer.from(readFileSync(sig)).toString('base64');
    },
  };
}

function deferred() {
  let resolve;
  const promise = new Promise((r) => { resolve = r; });
  return { promise, resolve };
}

before(async () => {
  display = await Display.start();
  profile = new Profile();
  keys = { release: minisignKeys('release'), other: minisignKeys('other') };
  server = createServer(async (req, res) => {
    const route = routes[new URL(req.url, 'http://x').pathname];
    if (!route) {
      res.writeHead(404).end();
      return;
    }
    await route(req, res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  origin = `http://127.0.0.1:${server.address().port}`;
});

after(async () => {
  await new Promise((r) => server?.close(r) ?? r());
  await display?.stop();
  profile?.remove();
});

// The stand-in installer records its arguments; it is what the manifest points at.
function installer(dir) {
  mkdirSync(dir, { recursive: true });
  const file = join(dir, 'installer.sh');
  const marker = join(dir, 'installed');
  writeFileSync(file, `#!/bin/sh\nprintf '%s\\n' "$@" > "${marker}.tmp" && mv "${marker}.tmp" "${marker}"\n`);
  return { file, marker, bytes: readFileSync(file) };
}

function manifest(version, signature, url = `${origin}/files/installer.sh`) {
  return JSON.stringify({ version, notes: '修复问题', pub_date: '2026-12-15T08:00:00Z', platforms: { 'linux-x86_64': { url, signature } } });
}

// Starts the app with the update settings pointing at the loopback server; the version
// answer waits until the page listens for the events.
async function runScenario({ latest, files = {}, pubkey = keys.release.pubkey }) {
  const gate = deferred();
  const answered = deferred();
  // The check's own connection closes once the check is over.
  const checkEnded = deferred();
  routes = {
    '/latest.json': async (req, res) => {
      req.socket.once('close', checkEnded.resolve);
      await gate.promise;
      res.on('finish', answered.resolve);
      latest(res);
    },
  };
  for (const [path, bytes] of Object.entries(files)) {
    routes[path] = (req, res) => {
      res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': bytes.length }).end(bytes);
    };
  }

  const recorder = statusRecorder(profile);
  const driver = await Driver.start(display, profile, {
    LUMORA_UPDATE_ENDPOINT: `${origin}/latest.json`,
    LUMORA_UPDATE_PUBKEY: pubkey,
  });
  const created = await driver.request('POST', '/session', {
    capabilities: { alwaysMatch: { browserName: 'LumoraAI', 'webkitgtk:browserOptions': { binary: recorder.binary, args: ['--automation'] } } },
  });
  const session = new Session(driver, created.sessionId);
  await session.waitForPath('/login/');
  const listening = await session.runAsync(`
    window.__updateLog = [];
    await window.__LUMORA__.event.listen('desktop:update-log', (e) => window.__updateLog.push(e.payload));
    return true;`);
  assert.deepEqual(listening, { value: true });
  gate.resolve();
  await answered.promise;

  return {
    session,
    log: () => session.run('return window.__updateLog'),
    // Resolves once the check is over and anything it sent has reached the page: an event
    // the page sends through the host afterwards comes back behind them.
    async settled() {
      await checkEnded.promise;
      const back = await session.runAsync(`const { event } = window.__LUMORA__;
        const arrived = new Promise((resolve) => event.listen('test:after-check', resolve));
        await event.emit('test:after-check', null);
        await arrived;
        return true;`);
      assert.deepEqual(back, { value: true });
    },
    exitStatus: recorder.exitStatus,
    async stop() {
      await session.close();
      await driver.stop();
      // The driver ends the wrapper; the app behind it would keep the single-instance key.
      await profile.killApps();
    },
  };
}

const kFound = '[INFO] 发现新版本 3.6.3，开始更新';

test('a version answer that is not newer, or fails, sends nothing; one that is not a version document warns', async () => {
  const cases = [
    { name: '404', latest: (res) => res.writeHead(404).end(), events: [] },
    { name: 'equal version', latest: (res) => res.writeHead(200).end('{"version":"v3.6.2"}'), events: [] },
    { name: 'HTML page', latest: (res) => res.writeHead(200, { 'Content-Type': 'text/html' }).end('<html>维护中</html>'), events: ['[WARN] 版本信息格式无效'] },
  ];
  for (const c of cases) {
    const run = await runScenario({ latest: c.latest });
    try {
      if (c.events.length) {
        await waitFor(async () => (await run.log()).length >= c.events.length, { what: `events of ${c.name}` });
      } else {
        await run.settled();
      }
      assert.deepEqual(await run.log(), c.events, c.name);
      assert.equal(run.exitStatus(), null, `${c.name}: the app keeps running`);
    } finally {
      await run.stop();
    }
  }
});

test('a newer version with a valid signature starts the installer with --passive and the host exits 0', async () => {
  const inst = installer(join(profile.root, 'valid'));
  const run = await runScenario({
    latest: (res) => res.writeHead(200).end(manifest('3.6.3', keys.release.sign(inst.file))),
    files: { '/files/installer.sh': inst.bytes },
  });
  try {
    await waitFor(() => existsSync(inst.marker), { what: 'installer run', timeout: 60000 });
    assert.equal(readFileSync(inst.marker, 'utf8'), '--passive\n');
    await waitFor(() => run.exitStatus() !== null, { what: 'host exit', timeout: 60000 });
    assert.equal(run.exitStatus(), '0');
  } finally {
    await run.stop();
  }
});

test('an update answered at once, before the window is up, still ends the host with status 0', async () => {
  const inst = installer(join(profile.root, 'at-once'));
  const signature = keys.release.sign(inst.file);
  routes = {
    '/latest.json': (req, res) => res.writeHead(200).end(manifest('3.6.3', signature)),
    '/files/installer.sh': (req, res) => res.writeHead(200, { 'Content-Length': inst.bytes.length }).end(inst.bytes),
  };
  const app = launchApp(display, profile, [], { LUMORA_UPDATE_ENDPOINT: `${origin}/latest.json`, LUMORA_UPDATE_PUBKEY: keys.release.pubkey });
  try {
    await waitFor(() => app.exitCode !== null, { what: 'host exit', timeout: 60000 });
    assert.equal(app.exitCode, 0, app.output);
    await waitFor(() => existsSync(inst.marker), { what: 'installer run' });
    assert.equal(readFileSync(inst.marker, 'utf8'), '--passive\n');
  } finally {
    await profile.killApps();
  }
});

test('a wrong signature or a missing installer is reported and nothing is installed', async () => {
  const cases = [
    {
      name: 'signature of another key',
      dir: 'wrong-key',
      manifest: (inst) => manifest('3.6.3', keys.other.sign(inst.file)),
      files: (inst) => ({ '/files/installer.sh': inst.bytes }),
      warn: '[WARN] 更新失败: 签名使用的密钥 ',
    },
    {
      name: 'genuine signature of an older release (roll-back)',
      dir: 'rollback',
      manifest: (inst) => manifest('3.6.3', keys.release.sign(inst.file, 'lumora-desktop 3.6.1 linux-x86_64')),
      files: (inst) => ({ '/files/installer.sh': inst.bytes }),
      warn: '[WARN] 更新失败: 安装包签名的可信注释不符: "lumora-desktop 3.6.1 linux-x86_64"，应为 "lumora-desktop 3.6.3 linux-x86_64"',
    },
    {
      name: 'genuine signature for another target',
      dir: 'other-target',
      manifest: (inst) => manifest('3.6.3', keys.release.sign(inst.file, 'lumora-desktop 3.6.3 windows-x86_64')),
      files: (inst) => ({ '/files/installer.sh': inst.bytes }),
      warn: '[WARN] 更新失败: 安装包签名的可信注释不符: "lumora-desktop 3.6.3 windows-x86_64"',
    },
    {
      name: 'installer URL answers 404',
      dir: 'gone',
      manifest: (inst) => manifest('3.6.3', keys.release.sign(inst.file), `${origin}/files/gone.sh`),
      files: () => ({}),
      warn: '[WARN] 更新失败: 下载安装包失败: 服务器返回状态 404',
    },
  ];
  for (const c of cases) {
    const inst = installer(join(profile.root, c.dir));
    const run = await runScenario({ latest: (res) => res.writeHead(200).end(c.manifest(inst)), files: c.files(inst) });
    try {
      const log = await waitFor(async () => {
        const events = await run.log();
        return events.length >= 2 ? events : null;
      }, { what: `events of ${c.name}` });
      assert.equal(log.length, 2, c.name);
      assert.equal(log[0], kFound, c.name);
      assert.ok(log[1].startsWith(c.warn), `${c.name}: ${log[1]}`);
      assert.equal(existsSync(inst.marker), false, `${c.name}: installer must not run`);
      assert.equal(run.exitStatus(), null, `${c.name}: the app keeps running`);
    } finally {
      await run.stop();
    }
  }
});

test('the page checks, downloads with progress and installs through the same verified path', async () => {
  const inst = installer(join(profile.root, 'from-page'));
  const signature = keys.release.sign(inst.file);
  let asked = 0;
  const run = await runScenario({
    // The start-up check is told there is nothing; the page asks later and finds 3.6.3.
    latest: (res) => res.writeHead(404).end(),
    files: { '/files/installer.sh': inst.bytes },
  });
  routes['/latest.json'] = (req, res) => {
    asked += 1;
    res.writeHead(200).end(manifest('3.6.3', signature));
  };
  try {
    const before = await run.session.runAsync(`let refused;
      try { await window.__LUMORA__.updater.install(); } catch (e) { refused = e; }
      const found = await window.__LUMORA__.updater.check();
      const progress = [];
      await window.__LUMORA__.updater.download((e) => progress.push(e));
      return { refused, found, progress };`);
    assert.equal(before.value.refused, '没有已校验的安装包: 请先下载更新');
    assert.deepEqual(before.value.found, { version: '3.6.3', currentVersion: '3.6.2', notes: '修复问题', pubDate: '2026-12-15T08:00:00Z' });
    const progress = before.value.progress;
    assert.deepEqual(progress[0], { event: 'Started', contentLength: inst.bytes.length });
    assert.deepEqual(progress.at(-1), { event: 'Finished' });
    assert.equal(progress.filter((e) => e.event === 'Progress').reduce((n, e) => n + e.chunkLength, 0), inst.bytes.length);
    assert.equal(existsSync(inst.marker), false, 'downloading alone installs nothing');
    assert.ok(asked >= 1);

    run.session.runAsync('await window.__LUMORA__.updater.install(); return true').catch(() => {});
    await waitFor(() => existsSync(inst.marker), { what: 'installer run' });
    assert.equal(readFileSync(inst.marker, 'utf8'), '--passive\n');
    await waitFor(() => run.exitStatus() !== null, { what: 'host exit' });
    assert.equal(run.exitStatus(), '0');
  } finally {
    await run.stop();
  }
});
