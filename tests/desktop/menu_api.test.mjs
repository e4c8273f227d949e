// Menus a page builds through window.__LUMORA__.menu: a context menu at the pointer, the
// predefined editing items, the window's menu bar, and 退出.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Display, Driver, Profile, statusRecorder, waitFor } from './harness.mjs';
import { recordEvents, heard, waitForEvent, runInOutsideFrame, outsideReach, outsideRefusal, pointAt, clickAt, screenshot } from './page_helpers.mjs';

let display;
let profile;
let driver;
let session;
let recorder;

const mainWindow = () => display.windows('LumoraAI').find((w) => w.width >= 1024);

before(async () => {
  display = await Display.start();
  profile = new Profile();
  recorder = statusRecorder(profile);
  driver = await Driver.start(display, profile);
  session = await driver.launch([], { binary: recorder.binary });
  await session.waitForPath('/login/');
  await recordEvents(session, ['desktop:menu-event']);
});

after(async () => {
  await session?.close();
  await driver?.stop();
  await display?.stop();
  await profile?.processesEnded();
  profile?.remove();
});

// Puts the pointer over the page, pops the menu up there and waits for it on screen.
async function popupAtPointer(items, dx = 400, dy = 300) {
  const win = mainWindow();
  pointAt(display, win.x + dx, win.y + dy);
  const answer = await session.runAsync(`window.__menu = await window.__LUMORA__.menu.Menu.new({ items: args[0] });
    await window.__menu.popup();`, items);
  assert.equal(answer.rejected, undefined, JSON.stringify(answer));
  const menu = await waitFor(() => display.trayMenu(), { what: 'context menu' });
  return { menu, pointer: { x: win.x + dx, y: win.y + dy } };
}

const firstItem = (menu) => [menu.x + 30, menu.y + Math.floor(menu.height / 4)];
const secondItem = (menu) => [menu.x + 30, menu.y + Math.floor((menu.height * 3) / 4)];

test('a context menu opens at the pointer; chosen items reach the page, a check item keeps its state', async () => {
  const { menu, pointer } = await popupAtPointer([
    { id: 'rename', text: '重命名' },
    { kind: 'CheckMenuItem', id: 'pin', text: '置顶' },
  ]);
  assert.ok(Math.abs(menu.x - pointer.x) <= 16 && Math.abs(menu.y - pointer.y) <= 16,
    `menu at ${menu.x},${menu.y}, pointer at ${pointer.x},${pointer.y}`);
  screenshot(display, 'context-menu');
  clickAt(display, ...firstItem(menu));
  await waitForEvent(session, (e) => e.payload.id === 'rename', 'rename chosen');

  await session.runAsync('await window.__menu.popup()');
  const again = await waitFor(() => display.trayMenu(), { what: 'context menu again' });
  clickAt(display, ...secondItem(again));
  await waitForEvent(session, (e) => e.payload.id === 'pin', 'pin chosen');
  const state = await session.runAsync("return await (await window.__menu.get('pin')).isChecked()");
  assert.equal(state.value, true);
  assert.deepEqual((await heard(session)).map((e) => e.payload.id), ['rename', 'pin']);
});

test('the predefined items select, copy and paste in the page', async () => {
  await session.run(`document.querySelectorAll('.menu-test').forEach((e) => e.remove());
    for (const [id, value] of [['from', '复制这段文字'], ['to', '']]) {
      const input = document.createElement('input'); input.id = id; input.value = value; input.className = 'menu-test';
      input.style.cssText = 'position:fixed;left:20px;z-index:99999;top:' + (id === 'from' ? 20 : 60) + 'px';
      document.body.appendChild(input);
    }
    document.getElementById('from').focus();`);
  const editing = [{ item: 'selectAll' }, { item: 'copy' }];
  let { menu } = await popupAtPointer(editing);
  clickAt(display, ...firstItem(menu));
  await waitFor(() => session.run(`const i = document.getElementById('from');
    return i.selectionStart === 0 && i.selectionEnd === i.value.length`), { what: '全选 selected the text' });
  ({ menu } = await popupAtPointer(editing));
  clickAt(display, ...secondItem(menu));

  await session.run("document.getElementById('to').focus()");
  ({ menu } = await popupAtPointer([{ item: 'paste' }, { item: 'undo' }]));
  clickAt(display, ...firstItem(menu));
  await waitFor(() => session.run("return document.getElementById('to').value === '复制这段文字'"), { what: '粘贴 pasted' });
  const texts = await session.runAsync('return await Promise.all((await window.__menu.items()).map((i) => i.text()))');
  assert.deepEqual(texts.value, ['粘贴', '撤销']);
  assert.deepEqual((await heard(session)).map((e) => e.payload.id), ['rename', 'pin'], 'predefined items send no event');
});

test('a menu set as the window menu shows above the page, answers its accelerators and leaves with it', async () => {
  const shown = await session.runAsync(`const { menu, webview } = window.__LUMORA__;
    const file = await menu.Submenu.new({ text: '文件', items: [{ id: 'export', text: '导出', accelerator: 'CmdOrCtrl+E' }, { item: 'quit' }] });
    window.__bar = await menu.Menu.new({ items: [file, await menu.MenuItem.new({ id: 'help', text: '帮助' })] });
    await window.__bar.setAsWindowMenu();
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 100)));
    return await webview.position();`);
  assert.ok(shown.value.y > 10, JSON.stringify(shown));
  screenshot(display, 'window-menu');
  // Its accelerator works from the keyboard while the bar shows.
  display.x('xdotool', ['windowactivate', '--sync', mainWindow().id, 'key', 'ctrl+e']);
  await waitForEvent(session, (e) => e.payload.id === 'export', '导出 by its accelerator');
  const gone = await session.runAsync(`await window.__bar.close();
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 100)));
    return await window.__LUMORA__.webview.position();`);
  assert.deepEqual(gone.value, { x: 0, y: 0 });
});

test('window queries and the developer tools of a development build', async () => {
  const win = mainWindow();
  pointAt(display, win.x + 100, win.y + 120);
  const answer = await session.runAsync(`const w = window.__LUMORA__.window;
    const out = {};
    for (const op of ['theme', 'cursorPosition', 'isFullscreen', 'isMaximizable', 'isMinimizable', 'isClosable',
      'availableMonitors', 'primaryMonitor', 'currentMonitor']) out[op] = await w[op]();
    out.fromPoint = await w.monitorFromPoint(10, 10);
    try { await w.setFullscreen(true); } catch (e) { out.refused = e; }
    // Accepted by this build, which enables them; WebKit shows no inspector for a view that
    // automation drives, so the window itself is not looked for here.
    out.devtools = [await window.__LUMORA__.webview.toggleDevtools(), await window.__LUMORA__.webview.toggleDevtools()];
    return out;`);
  const v = answer.value;
  assert.ok(v, JSON.stringify(answer));
  const screen = { name: v.primaryMonitor.name, size: { width: 1920, height: 1080 }, position: { x: 0, y: 0 },
    workArea: v.primaryMonitor.workArea, scaleFactor: 1 };
  assert.deepEqual(v.availableMonitors, [screen]);
  assert.deepEqual([v.primaryMonitor, v.currentMonitor, v.fromPoint], [screen, screen, screen]);
  assert.deepEqual(v.cursorPosition, { x: win.x + 100, y: win.y + 120 });
  assert.equal(v.theme, 'light');
  assert.deepEqual([v.isFullscreen, v.isMaximizable, v.isMinimizable, v.isClosable], [false, true, true, true]);
  assert.equal(v.refused, '权限不足: 窗口未被授予 window.setFullscreen');
  assert.deepEqual(v.devtools, [null, null]);
});

test('a page of another origin inside the window cannot reach the menus', async () => {
  const answer = await runInOutsideFrame(session, outsideReach("(api) => api.menu.Menu.new({ items: [{ item: 'quit' }] })"));
  assert.deepEqual(answer.value.own, { api: 'undefined', channel: 'undefined' });
  assert.match(answer.value.viaParent, outsideRefusal);
  assert.match(answer.value.viaEvents, outsideRefusal);
});

test('退出 in a page menu ends the app with code 0', async () => {
  const { menu } = await popupAtPointer([{ item: 'quit' }, { item: 'closeWindow' }]);
  clickAt(display, ...firstItem(menu));
  await waitFor(() => recorder.exitStatus() !== null, { what: 'app to exit' });
  assert.equal(recorder.exitStatus(), '0');
});
