// Closing and quitting on a desktop where no tray shows the app's icon (stock GNOME has
// none): a close minimises the window instead of hiding it out of reach, a second start
// restores it, and Ctrl+Q quits as the tray's 退出 does.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Display, Profile, SessionBus, SniHost, exitOf, launchApp, stopProcess, waitFor } from './harness.mjs';
import { screenshot } from './page_helpers.mjs';

let display;
let profile;

const mainWindow = () => display.windows('LumoraAI').find((w) => w.width === 1440);
const viewable = () => display.isViewable(mainWindow().id);

before(async () => {
  // No tray host on this display: an XEmbed icon finds nothing to embed it.
  display = await Display.start();
  profile = new Profile();
});

after(async () => {
  await profile?.killApps();
  await display?.stop();
  await profile?.processesEnded();
  profile?.remove();
});

// A session bus of the test's own, with the watcher stand-in when the case has one; the app
// and everything else the test started end with it, passed or failed.
async function ownDesktop(t, watcherOptions) {
  const bus = await SessionBus.start();
  const host = watcherOptions && await SniHost.start(bus.address, watcherOptions);
  const starts = [];
  t.after(async () => {
    await Promise.all(starts.map((p) => stopProcess(p, 'SIGKILL')));
    await host?.stop();
    await bus.stop();
    await waitFor(() => !mainWindow(), { what: 'window gone' });
  });
  const start = (args = []) => {
    const started = launchApp(display, profile, args, { DBUS_SESSION_BUS_ADDRESS: bus.address });
    starts.push(started);
    return started;
  };
  return { host, start };
}

async function firstStart(desktop) {
  const app = desktop.start();
  await waitFor(() => mainWindow() && viewable(), { what: 'main window' });
  return app;
}

test('without a tray a close minimises the window and a second start restores it', async (t) => {
  const cases = [
    { name: 'a session bus without a StatusNotifier watcher' },
    { name: 'a watcher that reports no host', watcher: ['--no-host'] },
    {
      name: 'a watcher with a host that leaves',
      watcher: [],
      // While the host shows the item a close hides the window, as with any tray; once it
      // has left, the icon has no tray to sit in.
      async before(desktop) {
        await waitFor(() => desktop.host.registrations() === 1, { what: 'item registered' });
        await display.closeToHidden(mainWindow().id);
        await desktop.host.request('activate', { x: 1, y: 1 });
        await waitFor(() => viewable(), { what: 'window back from the host' });
        await desktop.host.stop();
      },
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async (t) => {
      const desktop = await ownDesktop(t, c.watcher);
      const app = await firstStart(desktop);
      await c.before?.(desktop);
      const win = mainWindow();

      await display.closeToMinimised(win.id);
      assert.equal(app.exitCode, null, 'the app keeps running');
      screenshot(display, `close-minimised-${cases.indexOf(c)}`);

      const second = desktop.start(['--from-second-start']);
      const { code } = await exitOf(second, { what: 'the second start' });
      assert.equal(code, 0, second.output);
      await waitFor(() => viewable() && display.wmState(win.id) === 'Normal', { what: 'window restored' });
      await waitFor(() => display.activeWindow() === win.id, { what: 'window focused' });
      await display.painted(win.id);
      assert.equal(display.windows('LumoraAI').filter((w) => w.width === 1440).length, 1, 'one window');
      screenshot(display, `close-restored-${cases.indexOf(c)}`);
    });
  }
});

test('Ctrl+Q ends the app with code 0, as 退出 does', async (t) => {
  const desktop = await ownDesktop(t);
  const app = await firstStart(desktop);
  const win = mainWindow();
  display.keys(win.id, 'ctrl+q');
  const { code, signal } = await exitOf(app, { what: 'the app after Ctrl+Q' });
  assert.deepEqual({ code, signal }, { code: 0, signal: null }, app.output);
  await waitFor(() => !mainWindow(), { what: 'window gone' });
});
