// Files dragged onto the window from another program with the X drag-and-drop protocol:
// the page hears of them through application events and the window keeps the app.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { Display, Driver, Profile, appBinary, waitFor } from './harness.mjs';

const dragSource = resolve(appBinary, '../../tests/desktop/drag_source');

let display;
let profile;
let driver;
let session;
let source;
let files;

before(async () => {
  display = await Display.start();
  profile = new Profile();
  files = ['clip 1.mp4', '素材.mp4'].map((name) => join(profile.root, name));
  for (const file of files) writeFileSync(file, 'video');
  driver = await Driver.start(display, profile);
  session = await driver.launch();
  await session.waitForPath('/login/');
  source = spawn(dragSource, files, { env: { ...process.env, DISPLAY: display.name }, stdio: 'ignore' });
  await waitFor(() => display.windows('drag-source').find((w) => display.isViewable(w.id)), { what: 'drag source window' });
});

after(async () => {
  source?.kill('SIGTERM');
  await session?.close();
  await driver?.stop();
  await display?.stop();
  await profile?.processesEnded();
  profile?.remove();
});

// Presses on the source window, moves through `path` (screen points) and releases.
function drag(path) {
  const from = display.windows('drag-source').find((w) => display.isViewable(w.id));
  const start = [from.x + 100, from.y + 60];
  const args = ['mousemove', '--sync', ...start.map(String), 'mousedown', '1'];
  for (const [x, y] of [[start[0] + 15, start[1]], [start[0] + 30, start[1]], ...path]) {
    args.push('sleep', '0.15', 'mousemove', '--sync', String(x), String(y));
  }
  args.push('sleep', '0.3', 'mouseup', '1');
  display.x('xdotool', args);
}

async function listen() {
  await session.runAsync(`window.__drags = [];
    for (const name of ['desktop:drag-enter', 'desktop:drag-over', 'desktop:drag-drop', 'desktop:drag-leave']) {
      await window.__LUMORA__.event.listen(name, (e) => window.__drags.push({ event: e.event, payload: e.payload }));
    }`);
}

const app = () => display.windows('LumoraAI').find((w) => w.width === 1440);

test('files dropped on the window reach the page with their absolute paths; the app stays', async () => {
  await listen();
  const win = app();
  drag([[win.x + 500, win.y + 400], [win.x + 520, win.y + 410]]);
  const drop = await waitFor(async () => (await session.run('return window.__drags')).find((d) => d.event === 'desktop:drag-drop'),
    { what: 'drag-drop' });
  assert.deepEqual(drop.payload.paths, files);
  assert.ok(drop.payload.position.x > 400 && drop.payload.position.y > 300, JSON.stringify(drop.payload));
  const events = (await session.run('return window.__drags')).map((d) => d.event);
  assert.equal(events[0], 'desktop:drag-enter');
  assert.ok(!events.includes('desktop:drag-leave'), events.join());
  assert.equal(new URL(await session.url()).href, 'lumora://app/login/');
});

// Last: a cancelled drag leaves the source busy with its snap-back for a moment.
test('a drag that passes over the window is entered, followed and left', async () => {
  await listen();
  const win = app();
  drag([[win.x + 400, win.y + 300], [win.x + 420, win.y + 320], [40, 40]]);
  const drags = await waitFor(async () => {
    const got = await session.run('return window.__drags');
    return got.at(-1)?.event === 'desktop:drag-leave' ? got : null;
  }, { what: 'drag-leave' });
  assert.equal(drags[0].event, 'desktop:drag-enter');
  assert.ok(drags.some((d) => d.event === 'desktop:drag-over' && d.payload.position.x > 0), JSON.stringify(drags));
  assert.deepEqual(drags.at(-1).payload, {});
  assert.ok(!drags.some((d) => d.event === 'desktop:drag-drop'));
});
