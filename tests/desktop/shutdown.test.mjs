// Quitting while work is still in flight: a chat request and the start-up update check
// are answered only after 退出, so their replies land while the host shuts down.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { Display, Driver, Profile, SessionBus, statusRecorder, waitFor } from './harness.mjs';

let display;
let profile;
let bus;
let server;
let origin;
let held = [];

before(async () => {
  display = await Display.start({ tray: true });
  profile = new Profile();
  bus = await SessionBus.start();
  // Both the version endpoint and the provider stand-in hold every request until released.
  server = createServer((req, res) => {
    req.resume();
    req.on('end', () => held.push({ path: new URL(req.url, 'http://x').pathname, res }));
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  origin = `http://127.0.0.1:${server.address().port}`;
});

after(async () => {
  for (const h of held) h.res.destroy();
  await new Promise((r) => (server ? server.close(r) : r()));
  await bus?.stop();
  await display?.stop();
  await profile?.processesEnded();
  profile?.remove();
});

function release() {
  for (const { path, res } of held.splice(0)) {
    if (path === '/latest.json') res.writeHead(200).end('{"version":"9.9.9","platforms":{}}');
    else res.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify({ choices: [{ message: { content: '晚到的回复' } }] }));
  }
}

test('退出 with a chat request and the update check in flight ends with status 0, every time', async () => {
  for (let round = 1; round <= 3; round++) {
    const recorder = statusRecorder(profile);
    const driver = await Driver.start(display, profile, {
      DBUS_SESSION_BUS_ADDRESS: bus.address,
      AI_PROVIDER: 'alibaba',
      AI_API_KEY: 'sk-shutdown-test',
      LUMORA_ALIBABA_ORIGIN: origin,
      LUMORA_UPDATE_ENDPOINT: `${origin}/latest.json`,
    });
    try {
      const session = await driver.launch([], { binary: recorder.binary });
      await session.waitForPath('/login/');
      await session.run(`window.__LUMORA__.invoke('ai_chat', { payload: { messages: [{ role: 'user', content: '你好' }] } })
        .then(() => {}, () => {}); return true;`);
      await waitFor(() => held.some((h) => h.path === '/latest.json') && held.some((h) => h.path !== '/latest.json'),
        { what: `round ${round}: both requests held` });

      await display.quitFromTray();
      release();
      await waitFor(() => recorder.exitStatus() !== null, { what: `round ${round}: host exit` });
      assert.equal(recorder.exitStatus(), '0', `round ${round}`);
    } finally {
      release();
      await driver.stop();
      await profile.killApps();
    }
  }
});
