// The tray icon, close-to-tray, quitting, and the single-instance guard, as a user meets them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Display, Profile, SessionBus, launchApp, waitFor } from './harness.mjs';

let display;
let profile;
let bus;
let app;

// A session bus without a StatusNotifier watcher, whatever the desktop running the tests has:
// the icon goes to the XEmbed tray.
const busEnv = () => ({ DBUS_SESSION_BUS_ADDRESS: bus.address });
const mainWindow = () => display.windows('LumoraAI').find((w) => w.width === 1440);
const trayIcon = () => {
  const icons = display.trayIcons('lumora-tray');
  return icons.length ? icons[0] : null;
};
const viewable = () => display.isViewable(mainWindow().id);

async function startFirst() {
  app = launchApp(display, profile, [], busEnv());
  await waitFor(() => mainWindow() && viewable() && trayIcon(), { what: 'window and tray icon' });
}

// Each test has an app of its own, ended with the test.
async function ownApp(t) {
  await startFirst();
  t.after(async () => {
    if (app.exitCode === null) app.kill('SIGKILL');
    await app.exited;
    await waitFor(() => !mainWindow() && !trayIcon(), { what: 'window and tray icon gone' });
  });
}

before(async () => {
  display = await Display.start({ tray: true });
  profile = new Profile();
  bus = await SessionBus.start();
});

after(async () => {
  if (app && app.exitCode === null) app.kill('SIGKILL');
  await bus?.stop();
  await display?.stop();
  await profile?.processesEnded();
  profile?.remove();
});

test('closing the window hides it to the tray; a left click brings it back focused', async (t) => {
  await ownApp(t);
  const win = mainWindow();
  await display.closeToHidden(win.id);
  assert.equal(app.exitCode, null, 'the process keeps running');
  assert.equal(display.trayIcons('lumora-tray').length, 1);

  const icon = await display.settledTrayIcon();
  display.click(icon.x, icon.y, 1);
  await waitFor(() => viewable(), { what: 'window shown' });
  await waitFor(() => display.activeWindow() === win.id, { what: 'window focused' });
});

test('the right button opens the two-item menu without showing the window; 显示主界面 shows it', async (t) => {
  await ownApp(t);
  await display.closeToHidden(mainWindow().id);
  const icon = await display.settledTrayIcon();
  display.click(icon.x, icon.y, 3);
  const menu = await waitFor(() => display.trayMenu(), { what: 'tray menu' });
  await display.settled();
  assert.equal(viewable(), false, 'a right click does not show the window');
  // Two items of equal height: the first is 显示主界面.
  display.click(menu.x + 30, menu.y + Math.floor(menu.height / 4), 1);
  await waitFor(() => viewable(), { what: 'window shown from the menu' });
});

test('a second start brings the hidden window forward and exits 0, with or without arguments', async (t) => {
  await ownApp(t);
  for (const args of [[], ['--open', '/tmp/x.mp4', 'extra']]) {
    await display.closeToHidden(mainWindow().id);
    const second = launchApp(display, profile, args, busEnv());
    const { code } = await second.exited;
    assert.equal(code, 0, second.output);
    await waitFor(() => viewable(), { what: 'first window shown' });
    assert.equal(display.windows('LumoraAI').filter((w) => w.width === 1440).length, 1);
    assert.equal(display.trayIcons('lumora-tray').length, 1, 'no second tray icon');
  }
});

test('退出 ends the process with code 0 even while the window is hidden', async (t) => {
  await ownApp(t);
  await display.closeToHidden(mainWindow().id);
  await display.quitFromTray();
  const { code } = await app.exited;
  assert.equal(code, 0);
  await waitFor(() => display.trayIcons('lumora-tray').length === 0, { what: 'tray icon gone' });
});

test('a killed instance leaves a stale key; the next start comes up normally', async (t) => {
  await ownApp(t);
  app.kill('SIGKILL');
  await app.exited;
  await waitFor(() => !mainWindow(), { what: 'window gone' });
  await startFirst();
  assert.equal(app.exitCode, null);
});
