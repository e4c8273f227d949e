// The tray icon, close-to-tray, quitting, and the single-instance guard, as a user meets them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Display, Profile, SessionBus, exitOf, launchApp, stopProcess, waitFor } from './harness.mjs';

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

// Every start a test makes ends with the test, passed or failed; then the display is clean.
const startsOf = new WeakMap();
function ownStart(t, args = []) {
  const started = launchApp(display, profile, args, busEnv());
  if (!startsOf.has(t)) {
    startsOf.set(t, []);
    t.after(async () => {
      await Promise.all(startsOf.get(t).map((p) => stopProcess(p, 'SIGKILL')));
      await waitFor(() => !mainWindow() && !trayIcon(), { what: 'window and tray icon gone' });
    });
  }
  startsOf.get(t).push(started);
  return started;
}

// Each test has an app of its own, ended with the test.
async function ownApp(t) {
  app = ownStart(t);
  await waitFor(() => mainWindow() && viewable() && trayIcon(), { what: 'window and tray icon' });
}

before(async () => {
  display = await Display.start({ tray: true });
  profile = new Profile();
  bus = await SessionBus.start();
});

after(async () => {
  await profile?.killApps();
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
    const second = ownStart(t, args);
    // A hand-over that fails leaves the second start running as an instance of its own.
    const { code } = await exitOf(second, { what: 'the second start' });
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
  const { code } = await exitOf(app, { what: 'the app after 退出' });
  assert.equal(code, 0);
  await waitFor(() => display.trayIcons('lumora-tray').length === 0, { what: 'tray icon gone' });
});

test('a killed instance leaves a stale key; the next start comes up normally', async (t) => {
  await ownApp(t);
  await stopProcess(app, 'SIGKILL');
  await waitFor(() => !mainWindow(), { what: 'window gone' });
  await ownApp(t);
  assert.equal(app.exitCode, null);
});
