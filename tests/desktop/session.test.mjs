// Signing in inside the real window against the local platform server, and keeping the session.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Display, Driver, Profile, startPlatform, waitFor } from './harness.mjs';
const password = 'Desktop@Test1';

let display;
let profile;
let driver;
let platform;

before(async () => {
  display = await Display.start();
  profile = new Profile();
  platform = await startPlatform(profile, password);
  driver = await Driver.start(display, profile, platform.env);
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

// The customer dashboard once it shows its own heading and the figures it fetched with
// the session: the export answers any address with the start page, so the address alone
// proves nothing.
async function customerDashboard(session) {
  await session.waitForPath('/customer/dashboard/', 60000);
  return waitFor(() => session.run(`const h = document.querySelector('h1');
    const counters = [...document.querySelectorAll('[data-testid^="counter-"]')];
    const loaded = counters.length > 0 && counters.every((c) => !c.querySelector('.ant-skeleton'));
    return h && /^数据总览 · /.test(h.textContent) && loaded
      ? { heading: h.textContent, counters: counters.map((c) => c.innerText.replace(/\s+/g, ' ')) } : null`),
  { timeout: 60000, what: 'the customer dashboard with its figures' });
}

test('a customer signs in inside the window and stays signed in after a restart', async () => {
  const first = await driver.launch();
  let token;
  try {
    await signIn(first, '13800000003');
    const shown = await customerDashboard(first);
    assert.ok(shown.counters.some((c) => /素材/.test(c)), JSON.stringify(shown));
    const stored = await first.run('return { token: localStorage.getItem("token"), user: JSON.parse(localStorage.getItem("user") || "null") }');
    assert.match(stored.token ?? '', /\S/);
    assert.equal(stored.user.phone, '13800000003');
    token = stored.token;
  } finally {
    await first.close();
  }
  // Web storage reaches the disk a moment after the change, at the latest as the app ends.
  await profile.written(token);

  const second = await driver.launch();
  try {
    // The start page sends the signed-in customer to the dashboard, which loads with the kept session.
    await customerDashboard(second);
    assert.equal(await second.run('return localStorage.getItem("token")'), token);
    const me = await second.runAsync(`const r = await fetch(args[0] + '/api/auth/me', { headers: { Authorization: 'Bearer ' + localStorage.getItem('token') } });
      return { status: r.status, body: await r.json() }`, platform.origin);
    assert.equal(me.value.status, 200, JSON.stringify(me));
    assert.equal(me.value.body.data.phone, '13800000003');
  } finally {
    await second.close();
  }
});
