// Signing in inside the real window against the local platform server, and keeping the session.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Display, Driver, Profile, platformOrigin as origin, startPlatform, waitFor, sleep } from './harness.mjs';
const password = 'Desktop@Test1';

let display;
let profile;
let driver;
let platform;

before(async () => {
  display = await Display.start();
  profile = new Profile();
  platform = await startPlatform(profile, password);
  driver = await Driver.start(display, profile);
});

after(async () => {
  await driver?.stop();
  await platform?.stop();
  await display?.stop();
  profile?.remove();
});

async function signIn(session, phone) {
  await session.waitForPath('/login/');
  await waitFor(() => session.run('return document.documentElement.dataset.session === "ready"'), { what: 'session check' });
  const fill = async (selector, text) => {
    const el = await session.cmd('POST', '/element', { using: 'css selector', value: selector });
    const id = Object.values(el)[0];
    await session.cmd('POST', `/element/${id}/value`, { text });
  };
  await fill('input[type="tel"], input#phone, input[placeholder="请输入手机号"]', phone);
  await fill('input[type="password"]', password);
  const button = await session.cmd('POST', '/element', { using: 'css selector', value: 'button[type="submit"]' });
  await session.cmd('POST', `/element/${Object.values(button)[0]}/click`, {});
}

test('a customer signs in inside the window and stays signed in after a restart', async () => {
  const first = await driver.launch();
  try {
    await signIn(first, '13800000003');
    await first.waitForPath('/customer/dashboard/', 60000).catch(async () => {
      // The dashboard page may not exist in this build; the customer area is what counts.
      await waitFor(async () => new URL(await first.url()).pathname.startsWith('/customer'), { what: 'customer area' });
    });
    const stored = await first.run('return { token: !!localStorage.getItem("token"), user: JSON.parse(localStorage.getItem("user") || "null") }');
    assert.equal(stored.token, true);
    assert.equal(stored.user.phone, '13800000003');
    await sleep(2500);
  } finally {
    await first.close();
  }

  const second = await driver.launch();
  try {
    // The start page sends a signed-in customer to the customer area, not to sign-in.
    await waitFor(async () => new URL(await second.url()).pathname.startsWith('/customer'), { what: 'customer area after restart' });
    const me = await second.runAsync(`const r = await fetch(args[0] + '/api/auth/me', { headers: { Authorization: 'Bearer ' + localStorage.getItem('token') } });
      return { status: r.status, body: await r.json() }`, origin);
    assert.equal(me.value.status, 200, JSON.stringify(me));
  } finally {
    await second.close();
  }
});
