// Helpers shared by the browser suites: API sign-in, stored sessions, polling.
import assert from 'node:assert/strict';
import { passwordOf } from './harness.mjs';

export const ACCOUNTS = {
  admin: { phone: '13800000001', loginType: 'admin' },
  agent: { phone: '13800000002', loginType: 'agent' },
  demo: { phone: '13800000003', loginType: 'user' }, // seeded with a living workspace
  fresh: { phone: '13800000004', loginType: 'user' }, // seeded with an empty workspace
};

/** Polls a condition; the suites assert outcomes, never durations. */
export async function until(what, fn, tries = 400) {
  for (let i = 0; i < tries; i++) {
    if (await fn()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.fail(`gave up waiting for ${what}`);
}

export async function apiLogin(h, who) {
  const { phone, loginType } = ACCOUNTS[who];
  const res = await fetch(`${h.platformOrigin}/api/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ phone, password: passwordOf(who), loginType }),
  });
  const body = await res.json();
  assert.ok(body?.data?.token, `sign-in of ${who} failed: ${JSON.stringify(body)}`);
  return body.data;
}

export async function api(h, token, method, path, body) {
  const res = await fetch(`${h.platformOrigin}${path}`, {
    method,
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await res.json();
  assert.ok(res.ok, `${method} ${path} → ${res.status} ${JSON.stringify(json)}`);
  return json.data;
}

/**
 * A customer of its own for one test, opened by the demo agent (`agentToken`) with `off` features
 * switched off, and signed in. Phones are made from the clock under `phonePrefix`.
 */
export async function openOwnCustomer(h, agentToken, { phonePrefix, namePrefix, password, off = [] }) {
  const phone = `${phonePrefix}${String(Date.now() % 1e8).padStart(8, '0')}`.slice(0, 11);
  const made = await api(h, agentToken, 'POST', '/api/agent/customers', { phone, name: `${namePrefix}${phone.slice(-4)}`, company: '测试公司', password });
  if (off.length) {
    await api(h, agentToken, 'PUT', `/api/agent/customers/${made.id}/features`, { features: off.map((code) => ({ code, enabled: false })) });
  }
  const res = await fetch(`${h.platformOrigin}/api/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ phone, password, loginType: 'user' }),
  });
  const body = await res.json();
  assert.ok(body?.data?.token, JSON.stringify(body));
  // Two customers made in one millisecond would share a phone.
  await new Promise((r) => setTimeout(r, 2));
  return body.data;
}

/** Adds a provider key for the test `t` alone: it is deleted again when the test ends. */
export async function addKey(h, t, token, provider, apiKey) {
  const res = await fetch(`${h.platformOrigin}/api/ai-config/keys`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
    body: JSON.stringify({ provider, apiKey }),
  });
  const body = await res.json();
  assert.ok(res.ok, `adding a ${provider} key: ${JSON.stringify(body)}`);
  t.after(async () => {
    const gone = await fetch(`${h.platformOrigin}/api/ai-config/keys/${body.data.id}`, {
      method: 'DELETE',
      headers: { Authorization: `Bearer ${token}` },
    });
    assert.ok(gone.ok, `deleting the ${provider} key: ${gone.status}`);
  });
}

export async function openPath(h, page, path) {
  await page.goto(`${h.siteOrigin}${path}`);
  await page.locator('html[data-session="ready"]').waitFor({ state: 'attached' });
}

/** Stores a session as the sign-in page would and returns its token. */
export async function useSession(h, page, who) {
  const session = await apiLogin(h, who);
  await openPath(h, page, '/login/');
  await page.evaluate(({ token, user }) => {
    localStorage.setItem('token', token);
    localStorage.setItem('user', JSON.stringify({ ...user, status: 'active' }));
    localStorage.setItem('viewing_role', user.targetRole || user.role);
  }, session);
  return session.token;
}

/** A small PNG as a data address, so downloads need no network. */
export const PNG_DATA =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';

/**
 * Collects every toast text as the page shows it, also across full page loads: a toast
 * shown just before the page moves on is seen even when a locator would poll too late.
 */
export async function recordToasts(page) {
  const seen = [];
  await page.exposeFunction('__reportToast', (text) => seen.push(text));
  await page.addInitScript(() => {
    const report = (node) => {
      if (!(node instanceof Element)) return;
      const found = node.matches('.ant-message-notice-content') ? [node] : node.querySelectorAll('.ant-message-notice-content');
      for (const n of found) window.__reportToast(n.textContent || '');
    };
    new MutationObserver((changes) => changes.forEach((c) => c.addedNodes.forEach(report))).observe(document, {
      childList: true,
      subtree: true,
    });
  });
  return seen;
}
