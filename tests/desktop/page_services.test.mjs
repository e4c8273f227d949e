// What a page of the embedded origin gets from the host, and what a page of any other origin does not.
import { test, before, after, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Display, Driver, Profile, repoRoot, waitFor } from './harness.mjs';

let display;
let profile;
let driver;
let session;
let opened;
let site;
let siteUrl;
let siteHits = 0;

before(async () => {
  display = await Display.start();
  profile = new Profile();
  opened = profile.recordingProgram('xdg-open');
  // A page of another origin that the window may navigate to.
  site = createServer((req, res) => {
    siteHits++;
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end('<!doctype html><title>elsewhere</title><p>another origin</p>');
  });
  await new Promise((r) => site.listen(0, '127.0.0.1', r));
  siteUrl = `http://127.0.0.1:${site.address().port}/elsewhere`;
  driver = await Driver.start(display, profile);
});

// Each test has an app of its own.
beforeEach(async () => {
  session = await driver.launch();
  await session.waitForPath('/login/');
});

afterEach(async () => {
  await session?.close();
  session = null;
  await profile.killApps();
});

after(async () => {
  await driver?.stop();
  await display?.stop();
  await new Promise((r) => (site ? site.close(r) : r()));
  profile?.remove();
});

test('the bridge answers with the command result or one message text', async () => {
  const cases = [
    ['nope', {}, '未找到命令: nope'],
    ['Video_edit_probe', {}, '未找到命令: Video_edit_probe'],
    ['ai_chat', {}, '命令 ai_chat 缺少参数 payload'],
    ['ai_chat', { payload: 'x' }, null],
  ];
  for (const [cmd, args, message] of cases) {
    const answer = await session.runAsync('return await window.__LUMORA__.invoke(args[0], args[1])', cmd, args);
    if (message) assert.deepEqual(answer, { rejected: message }, cmd);
    else assert.match(answer.rejected, /^命令 ai_chat 的参数 payload 无效: /);
  }
  const app = await session.runAsync(`const a = window.__LUMORA__.app;
    return [await a.getName(), await a.getVersion(), await a.getIdentifier()]`);
  assert.deepEqual(app.value, ['LumoraAI', '3.6.2', 'com.lumora.desktop']);
});

test('application events reach every listener until it unlistens', async () => {
  const answer = await session.runAsync(`
    const { event } = window.__LUMORA__;
    const got = [];
    let first;
    const delivered = new Promise((r) => { first = r; });
    const stop = await event.listen('demo:ping', (e) => { got.push(e.payload); first(); });
    await event.emit('demo:ping', { n: 1 });
    await delivered;
    stop();
    // A listener that stays hears the second event: the one that left must not have.
    const after = new Promise((r) => event.listen('demo:ping', r));
    await event.emit('demo:ping', { n: 2 });
    await after;
    return got;`);
  assert.deepEqual(answer.value, [{ n: 1 }]);
});

// A link that must reach the opener, clicked after others: once it has arrived, the host
// has decided on every link before it.
let sentinels = 0;
async function openerSentinel() {
  const href = `https://example.test/sentinel-${++sentinels}`;
  await addLink(`sentinel${sentinels}`, href, '_blank');
  await waitFor(() => opened().some((call) => call[0] === href), { what: `opener sentinel ${href}` });
  return realCalls();
}
const realCalls = () => opened().filter((call) => !call[0].startsWith('https://example.test/sentinel-'));

async function addLink(id, href, target) {
  await session.run(`const a = document.createElement('a');
    a.id = arguments[0]; a.href = arguments[1]; a.textContent = arguments[0];
    if (arguments[2]) a.target = arguments[2];
    a.style.cssText = 'position:fixed;left:10px;top:10px;z-index:99999;font-size:30px;background:#fff';
    document.querySelectorAll('a.test-link').forEach((old) => old.remove());
    a.className = 'test-link';
    document.body.appendChild(a);`, id, href, target ?? null);
  const element = await session.cmd('POST', '/element', { using: 'css selector', value: `#${id}` });
  await session.cmd('POST', `/element/${Object.values(element)[0]}/click`, {});
}

test('links for a new window open in the desktop handler; others stay with the web view', async () => {
  const start = await session.url();
  await addLink('external', 'https://example.test/docs?q=1', '_blank');
  await waitFor(() => opened().length === 1, { what: 'xdg-open call' });
  assert.deepEqual(opened()[0], ['https://example.test/docs?q=1']);
  assert.equal(await session.url(), start);

  await addLink('mail', 'mailto:service@lumora.test', '_blank');
  await waitFor(() => opened().length === 2, { what: 'mail handler call' });
  assert.deepEqual(opened()[1], ['mailto:service@lumora.test']);

  for (const [id, href] of [['ftp', 'ftp://files.test/a'], ['file', 'file:///etc/hostname'], ['js', 'javascript:void(0)']]) {
    await addLink(id, href, '_blank');
  }
  assert.deepEqual(await openerSentinel(), opened().slice(0, 2), 'ftp:, file: and javascript: are left to the web view');
  assert.equal(await session.url(), start);

  const refused = await session.runAsync("return await window.__LUMORA__.opener.openUrl('file:///etc/passwd')");
  assert.deepEqual(refused, { rejected: '不允许打开该地址: file:///etc/passwd' });
  assert.equal(realCalls().length, 2);
});

test('dialogs: alert returns at once and shows a native box; confirm answers with a promise', async () => {
  const shown = () => display.windows('LumoraAI').filter((w) => display.isViewable(w.id)).length;
  const before = shown();
  const result = await session.run(`const r = alert('保存成功'); const c = confirm('确定删除？');
    return { alertReturned: r === undefined, confirmIsPromise: c instanceof Promise, promptKept: typeof prompt === 'function' }`);
  assert.deepEqual(result, { alertReturned: true, confirmIsPromise: true, promptKept: true });
  await waitFor(() => shown() === before + 2, { what: 'two native message boxes' });
});

test('window operations outside the granted groups are refused and change nothing', async () => {
  const answer = await session.runAsync(`const w = window.__LUMORA__.window;
    let refused;
    try { await w.setSize({ width: 800, height: 600 }); } catch (e) { refused = e; }
    return { refused, size: await w.innerSize(), title: await w.title(), resizable: await w.isResizable() }`);
  assert.equal(answer.value.refused, '权限不足: 窗口未被授予 window.setSize');
  assert.equal(answer.value.title, 'LumoraAI');
  assert.equal(answer.value.resizable, true);
  const [win] = display.windows('LumoraAI').filter((w) => w.width === 1440);
  assert.ok(win, 'the main window keeps its 1440 × 900 size');
});

test('a page asking to close the window does what the close button does: minimises it, with no tray here', async () => {
  const [main] = display.windows('LumoraAI').filter((w) => w.width === 1440);
  await session.runAsync('await window.__LUMORA__.window.close()');
  await waitFor(() => !display.isViewable(main.id) && display.wmState(main.id) === 'Iconic', { what: 'window minimised' });
  // Still running: the page keeps answering.
  assert.equal(await session.run('return 1 + 1'), 2);
  assert.equal((await session.runAsync('return await window.__LUMORA__.window.isMinimized()')).value, true);
  await session.runAsync('await window.__LUMORA__.window.setFocus()');
  await waitFor(() => display.isViewable(main.id), { what: 'window back' });
  // A page that hides the window asks for exactly that; show brings it back.
  await session.runAsync('await window.__LUMORA__.window.hide()');
  await waitFor(() => !display.isViewable(main.id) && display.wmState(main.id) !== 'Iconic', { what: 'window hidden' });
  await session.runAsync('await window.__LUMORA__.window.show()');
  await waitFor(() => display.isViewable(main.id), { what: 'window shown again' });
});

test('the window stays on the app: a link elsewhere opens through the opener, a frame elsewhere never loads', async () => {
  const start = await session.url();
  const before = realCalls().length;
  const hitsBefore = siteHits;
  await addLink('inside', siteUrl);
  await waitFor(() => realCalls().length === before + 1, { what: 'xdg-open call' });
  assert.deepEqual(opened().at(-1), [siteUrl]);
  await addLink('ftp', 'ftp://files.test/a');
  // Nor does another site get in through a frame, and nothing is opened for it.
  await session.run(`const f = document.createElement('iframe'); f.id = 'outside'; f.src = arguments[0];
    document.body.appendChild(f);`, siteUrl);
  const others = await openerSentinel();
  assert.equal(others.length, before + 1, 'ftp: and the frame are not for the opener');
  assert.equal(await session.url(), start, 'the app keeps its page');
  assert.equal(siteHits, hitsBefore, 'the other site was never asked for a page');
  const frame = await session.cmd('POST', '/element', { using: 'css selector', value: '#outside' });
  await session.cmd('POST', '/frame', { id: frame });
  try {
    assert.notEqual(await session.run('return document.title'), 'elsewhere');
  } finally {
    await session.cmd('POST', '/frame', { id: null });
  }
});

test('the bridge and its token are out of reach of page scripts', async () => {
  const seen = await session.runAsync(`
    const channel = typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.lumora);
    let replaced = true;
    try { window.__LUMORA__ = {}; } catch { replaced = false; }
    // A request with a made-up token is sent with the bridge's own token instead.
    let forged;
    document.dispatchEvent(new CustomEvent('lumora:request', { detail: JSON.stringify({ id: 'forged',
      message: { kind: 'invoke', cmd: 'nope', token: 'x' } }) }));
    await new Promise((r) => document.addEventListener('lumora:answer', (e) => { forged = JSON.parse(e.detail); r(); }, { once: true }));
    return { channel, replaced: replaced && window.__LUMORA__.invoke === undefined,
      globals: Object.getOwnPropertyNames(window).filter((n) => {
        try { return typeof window[n] === 'string' && /^[0-9a-f]{64}$/.test(window[n]); } catch { return false; }
      }), forged: JSON.parse(forged.text) };`);
  assert.deepEqual(seen.value, { channel: 'undefined', replaced: false, globals: [],
    forged: { ok: false, error: '未找到命令: nope', code: 'unknown_command' } });
});

test('application, event, path and webview groups answer the page; what is not granted is refused', async () => {
  const answer = await session.runAsync(`const { app, event, path, webview } = window.__LUMORA__;
    const got = [];
    let first;
    const delivered = new Promise((r) => { first = r; });
    const handler = (e) => { got.push(e.payload); first(); };
    await app.listen('demo:to-main', handler);
    await event.emitTo('main', 'demo:to-main', 1);
    await delivered;
    await event.unlisten('demo:to-main', handler);
    // A listener that stays hears the second event: the one that left must not have.
    const after = new Promise((r) => event.listen('demo:to-main', r));
    await event.emit('demo:to-main', 2);
    await after;
    let otherTarget;
    try { await event.emitTo('settings', 'demo:to-main', 3); } catch (e) { otherTarget = e; }
    let ungranted;
    document.dispatchEvent(new CustomEvent('lumora:request', { detail: JSON.stringify({ id: 'raw',
      message: { kind: 'service', service: 'path', op: 'readTextFile', args: { path: '/etc/passwd' } } }) }));
    await new Promise((r) => document.addEventListener('lumora:answer', (e) => { ungranted = JSON.parse(JSON.parse(e.detail).text); r(); }, { once: true }));
    return {
      app: [await app.getHostVersion(), await app.getBundleType(), await app.supportsMultipleWindows()],
      events: got, otherTarget, ungranted,
      home: await path.homeDir(), data: await path.appDataDir(),
      joined: await path.join(await path.videoDir().catch(() => '/v'), 'clips', '..', '成片.mp4'),
      parts: [await path.dirname('/a/b.mp4'), await path.extname('/a/b.mp4'), await path.basename('/a/b.mp4', '.mp4'),
        await path.isAbsolute('a/b'), await path.normalize('/a/./b/../c')],
      webviews: await webview.getAll(), size: await webview.size(),
    };`);
  const v = answer.value;
  assert.match(v.app[0], /^WebKitGTK \d+\.\d+\.\d+$/);
  assert.deepEqual(v.app.slice(1), ['sh', false]);
  assert.deepEqual(v.events, [1]);
  assert.equal(v.otherTarget, '未找到事件目标: settings');
  assert.deepEqual(v.ungranted, { ok: false, error: '权限不足: 窗口未被授予 path.readTextFile', code: 'permission_denied' });
  assert.equal(v.home, profile.home);
  assert.equal(v.data, `${profile.home}/.local/share/com.lumora.desktop`);
  assert.match(v.joined, /\/成片\.mp4$/);
  assert.deepEqual(v.parts, ['/a', 'mp4', 'b', false, '/a/c']);
  assert.deepEqual(v.webviews, [{ label: 'main', windowLabel: 'main' }]);
  assert.ok(v.size.width >= 1024 && v.size.height >= 600, JSON.stringify(v.size));
});

test('images made from pixels, bytes or a file live as resources until closed', async () => {
  const icon = join(repoRoot, 'icons/32x32.png');
  const answer = await session.runAsync(`const { image } = window.__LUMORA__;
    const made = await image.new(new Uint8Array([255, 0, 0, 255, 0, 0, 255, 128]), 2, 1);
    const fromFile = await image.fromPath(args[0]);
    const fromBytes = await image.fromBytes(args[1]);
    const result = { made: [...await made.rgba()], madeSize: await made.size(), file: await fromFile.size(),
      bytes: (await fromBytes.rgba()).length };
    await made.close();
    try { await made.size(); } catch (e) { result.closed = e; }
    try { await image.new([1, 2, 3], 2, 1); } catch (e) { result.short = e; }
    return result;`, icon, [...readFileSync(icon)]);
  assert.ok(answer.value, JSON.stringify(answer));
  assert.deepEqual(answer.value, {
    made: [255, 0, 0, 255, 0, 0, 255, 128], madeSize: { width: 2, height: 1 }, file: { width: 32, height: 32 },
    bytes: 32 * 32 * 4, closed: '图像资源不存在或已关闭', short: '图像数据与尺寸不符: 需要 宽 × 高 × 4 字节 RGBA',
  });
});
