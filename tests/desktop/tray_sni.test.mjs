// The tray on a desktop whose panel is a StatusNotifier host: the icon is a StatusNotifierItem
// with a dbusmenu menu, driven here as a panel drives it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { Display, Profile, SessionBus, SniHost, exitOf, launchApp, stopProcess, waitFor, repoRoot } from './harness.mjs';

let display;
let profile;
let bus;
let host;
let app;

const mainWindow = () => display.windows('LumoraAI').find((w) => w.width === 1440);
const viewable = () => display.isViewable(mainWindow().id);
const xembedIcons = () => display.trayIcons('lumora-tray');

// Each test has an app of its own, ended with the test, also when it fails on the way up.
async function ownApp(t) {
  const before = host.registrations();
  app = launchApp(display, profile, [], { DBUS_SESSION_BUS_ADDRESS: bus.address });
  const started = app;
  t.after(async () => {
    await stopProcess(started, 'SIGKILL');
    await waitFor(() => !mainWindow() && xembedIcons().length === 0, { what: 'window and icon gone' });
  });
  await waitFor(() => host.registrations() > before, { what: 'item registered with the watcher' });
  await waitFor(() => mainWindow() && viewable(), { what: 'main window' });
}

const hideWindow = () => display.closeToHidden(mainWindow().id);

// The menu item numbers by label, read from the layout as a panel reads it.
async function menuIds() {
  const { layout } = await host.request('layout');
  return Object.fromEntries(layout.children.map((c) => [c.props.label, c.id]));
}

before(async () => {
  // An XEmbed tray runs too: the item must choose the StatusNotifier host over it.
  display = await Display.start({ tray: true });
  profile = new Profile();
  bus = await SessionBus.start();
  host = await SniHost.start(bus.address);
});

after(async () => {
  await stopProcess(app, 'SIGKILL');
  await profile?.killApps();
  await host?.stop();
  await bus?.stop();
  await display?.stop();
  await profile?.processesEnded();
  profile?.remove();
});

test('the item shows id, tooltip, the 32×32 icon and exactly the two menu entries; no XEmbed icon', async (t) => {
  await ownApp(t);
  const item = await host.request('item');
  assert.equal(item.Id, 'lumora-tray');
  assert.equal(item.Title, 'LumoraAI');
  assert.equal(item.ToolTip[2], 'LumoraAI');
  assert.equal(item.Category, 'ApplicationStatus');
  assert.equal(item.Status, 'Active');
  assert.equal(item.ItemIsMenu, false);

  // ARGB32 in network byte order: each pixel A, R, G, B of the application icon.
  assert.equal(item.IconPixmap.length, 1);
  const [width, height, bytes] = item.IconPixmap[0];
  assert.deepEqual([width, height], [32, 32]);
  const rgba = execFileSync('/usr/bin/convert', [join(repoRoot, 'icons/32x32.png'), '-depth', '8', 'rgba:-']);
  const argb = [];
  for (let i = 0; i < rgba.length; i += 4) argb.push(rgba[i + 3], rgba[i], rgba[i + 1], rgba[i + 2]);
  assert.deepEqual(bytes, argb);

  const { layout } = await host.request('layout');
  assert.deepEqual(layout.children.map((c) => c.props.label), ['显示主界面', '退出']);
  assert.ok(layout.children.every((c) => c.children.length === 0 && c.props.enabled !== false));

  await display.settled();
  assert.deepEqual(xembedIcons(), [], 'no XEmbed icon next to the StatusNotifier item');
});

test('Activate brings the closed window back focused; SecondaryActivate and Scroll do nothing', async (t) => {
  await ownApp(t);
  const win = mainWindow();
  await hideWindow();
  await host.request('secondary', { x: 10, y: 10 });
  await host.request('scroll', { delta: 120, orientation: 'vertical' });
  // Later requests through the app's loop and the window manager: had either call shown
  // the window, it would be shown by now.
  await host.request('item');
  await display.settled();
  assert.equal(viewable(), false, 'secondary activation and scrolling leave the window hidden');

  await host.request('activate', { x: 10, y: 10 });
  await waitFor(() => viewable(), { what: 'window shown' });
  await waitFor(() => display.activeWindow() === win.id, { what: 'window focused' });
});

test('menu clicks: 显示主界面 shows the window, an unknown entry is refused, 退出 exits 0 while hidden', async (t) => {
  await ownApp(t);
  const ids = await menuIds();
  await hideWindow();
  await host.request('event', { id: ids['显示主界面'], event: 'clicked' });
  await waitFor(() => viewable(), { what: 'window shown from the menu' });

  await assert.rejects(host.request('event', { id: 99, event: 'clicked' }), /unknown menu item/);

  await hideWindow();
  await host.request('event', { id: ids['退出'], event: 'clicked' });
  const { code } = await exitOf(app, { what: 'the app after 退出' });
  assert.equal(code, 0);
});

test('when the watcher leaves, the icon moves to the XEmbed tray and comes back with a new one', async (t) => {
  await ownApp(t);
  await host.stop();
  await waitFor(() => xembedIcons()[0], { what: 'XEmbed icon after the watcher left' });

  // The fallback icon is a full tray icon: its left click brings the window forward.
  await hideWindow();
  const icon = await display.settledTrayIcon();
  display.click(icon.x, icon.y, 1);
  await waitFor(() => viewable(), { what: 'window shown from the XEmbed icon' });

  host = await SniHost.start(bus.address);
  await waitFor(() => host.registrations() === 1, { what: 'item registered with the new watcher' });
  await waitFor(() => xembedIcons().length === 0, { what: 'XEmbed icon gone' });
  assert.equal((await host.request('item')).Id, 'lumora-tray');
  // Shown by the new host again: a close hides the window rather than minimising it.
  await hideWindow();
});

test('a watcher without a host leaves the icon in the XEmbed tray; one that refuses the item stops start-up', async () => {
  for (const { options, check } of [
    {
      options: ['--no-host'],
      check: async (started) => {
        await waitFor(() => xembedIcons().length === 1, { what: 'XEmbed icon' });
        assert.equal(started.exitCode, null);
        await stopProcess(started, 'SIGKILL');
      },
    },
    {
      options: ['--refuse-items'],
      check: async (started) => {
        const { code } = await exitOf(started, { what: 'a start the watcher refused' });
        assert.notEqual(code, 0);
        assert.match(started.output, /LumoraAI 桌面版启动失败: 创建托盘图标失败: items refused$/m);
      },
    },
  ]) {
    const ownBus = await SessionBus.start();
    const watcher = await SniHost.start(ownBus.address, options);
    const ownProfile = new Profile();
    let started;
    try {
      await waitFor(() => xembedIcons().length === 0, { what: 'no XEmbed icon left' });
      started = launchApp(display, ownProfile, [], { DBUS_SESSION_BUS_ADDRESS: ownBus.address });
      await check(started);
      assert.equal(watcher.registrations(), 0);
    } finally {
      await stopProcess(started, 'SIGKILL');
      await watcher.stop();
      await ownBus.stop();
      await ownProfile.processesEnded();
      ownProfile.remove();
    }
  }
});
