import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import nodePath from 'node:path';
import { DEMO_PASSWORD, PHONES, passwordOf, startHarness } from './harness.mjs';
import { recordToasts } from './session.mjs';

let h;
before(async () => {
  h = await startHarness();
});
after(async () => {
  await h?.stop();
});

/** Polls a condition; the suite asserts outcomes, never durations. */
async function until(what, fn, tries = 400) {
  for (let i = 0; i < tries; i++) {
    if (await fn()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.fail(`gave up waiting for ${typeof what === 'function' ? what() : what}`);
}

const TYPE_LABEL = { customer: '终端客户', agent: '区域代理', admin: '管理员' };

async function signIn(page, role, password = passwordOf(role)) {
  await openPath(page, '/login/');
  const type = page.getByRole('button', { name: TYPE_LABEL[role], exact: true });
  await type.click();
  await until('account type chosen', async () => (await type.getAttribute('aria-pressed')) === 'true');
  await page.getByPlaceholder('请输入手机号').fill(PHONES[role]);
  await page.getByPlaceholder('请输入密码').fill(password);
  await page.getByRole('button', { name: '登 录', exact: true }).click();
}

function toasts(page, text) {
  return page.locator('.ant-message-notice-content', { hasText: text });
}

async function storedToken(page) {
  return page.evaluate(() => localStorage.getItem('token'));
}

/** Sign-in finished: a token is stored. (Its toast may vanish with the landing page's load.) */
async function signedIn(page) {
  await until('a stored token', async () => !!(await storedToken(page).catch(() => null)));
}

async function openPath(page, path) {
  await page.goto(`${h.siteOrigin}${path}`);
  await page.locator('html[data-session="ready"]').waitFor({ state: 'attached' });
}

/** Signs in through the platform's API and stores the session as the sign-in page would. */
async function useSession(page, role, password = passwordOf(role)) {
  const res = await fetch(`${h.platformOrigin}/api/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ phone: PHONES[role], password, loginType: role === 'customer' ? 'user' : role }),
  });
  const body = await res.json();
  assert.ok(body?.data?.token, `sign-in of ${role} failed: ${JSON.stringify(body)}`);
  await openPath(page, '/login/');
  await page.evaluate(({ token, user }) => {
    localStorage.setItem('token', token);
    localStorage.setItem('user', JSON.stringify({ ...user, status: 'active' }));
    localStorage.setItem('viewing_role', user.targetRole || user.role);
  }, body.data);
}

// Routes compare without the trailing slash the export adds.
const bare = (p) => (p.length > 1 ? p.replace(/\/+$/, '') : p);
const path = (page) => bare(new URL(page.url()).pathname);

describe('visitors', () => {
  it('read the public pages and are sent to sign-in elsewhere', async () => {
    const { page, context } = await h.newPage();
    const readable = [
      ['/privacy/', '隐私政策'],
      ['/terms/', '服务条款'],
      ['/about/', '关于 LumoraAI'],
      ['/features/', '功能介绍'],
      ['/pricing/', '价格方案'],
      ['/help/', '帮助中心'],
      ['/register/', '暂不支持自主注册'],
      // Those who forgot their password cannot sign in first.
      ['/auth/forgot-password/', '找回密码'],
    ];
    for (const [route, heading] of readable) {
      await openPath(page, route);
      await page.getByText(heading, { exact: true }).first().waitFor();
      assert.equal(path(page), bare(route));
    }
    assert.equal(await page.title(), 'LumoraAI - 智能商业平台');
    await openPath(page, '/privacy/');
    await until('privacy title', async () => (await page.title()) === '隐私政策 - LumoraAI');

    for (const route of ['/profile/', '/customer/settings/security/']) {
      await openPath(page, route);
      await until(`${route} → /login`, async () => path(page) === '/login');
    }
    await context.close();
  });

  it('the legal pages lead back with 返回: to the page they were opened from, or from a tab of their own to the start', async () => {
    const { page, context } = await h.newPage();
    for (const [title, route] of [['服务条款', '/terms/'], ['隐私政策', '/privacy/']]) {
      // Opened in the same tab (as the desktop window does): back to the sign-in page.
      await openPath(page, '/login/');
      await openPath(page, route);
      await page.getByRole('heading', { name: title, exact: true }).waitFor();
      await page.getByRole('button', { name: '返回', exact: true }).click();
      await until(`${title} → back to /login`, async () => path(page) === '/login');
      await page.locator('form[name="password-login"]').waitFor();

      // Opened by the link, in a tab of its own: nothing to go back to, so the start page,
      // which hands a visitor on to sign-in.
      const [tab] = await Promise.all([context.waitForEvent('page'), page.getByRole('link', { name: title, exact: true }).click()]);
      await tab.getByRole('heading', { name: title, exact: true }).waitFor();
      await tab.getByRole('button', { name: '返回', exact: true }).click();
      await until(`${title} in its own tab → /login`, async () => path(tab) === '/login');
      await tab.locator('form[name="password-login"]').waitFor();
      await tab.close();
    }
    await context.close();
  });

  it('the sign-in page is drawn as it looks before any of its scripts has run', async () => {
    // The look of the controls antd draws, as the exported page alone gives it and as the
    // running page does: the first paint must not show bare form controls.
    const look = (page) => page.evaluate(() => {
      const pick = (el) => {
        const s = getComputedStyle(el);
        return [s.backgroundColor, s.color, s.borderTopColor, s.borderRadius, s.height, s.fontSize].join(' ');
      };
      const submit = document.querySelector('form[name="password-login"] button[type="submit"]');
      const phone = document.querySelector('input[placeholder="请输入手机号"]');
      return { submit: pick(submit), phone: pick(phone.parentElement), type: pick(document.querySelector('button[aria-pressed]')) };
    });
    const bare = await h.newPage({ javaScriptEnabled: false });
    await bare.page.goto(`${h.siteOrigin}/login/`);
    await bare.page.locator('form[name="password-login"]').waitFor();
    const exported = await look(bare.page);
    await bare.context.close();

    const { page, context } = await h.newPage();
    await openPath(page, '/login/');
    await page.locator('form[name="password-login"]').waitFor();
    assert.deepEqual(exported, await look(page));
    await context.close();
  });

  it('sign-in form checks the phone number before sending', async () => {
    const { page, context } = await h.newPage();
    await openPath(page, '/login/');
    for (const phone of ['12800000003', '1380000000', '138000000031']) {
      await page.getByPlaceholder('请输入手机号').fill(phone);
      await page.getByPlaceholder('请输入密码').fill('x');
      await page.getByRole('button', { name: '登 录', exact: true }).click();
      await page.getByText('手机号格式不正确').waitFor();
    }
    assert.equal(await storedToken(page), null);
    await context.close();
  });

  it('a wrong password shows the server text and keeps the visitor on the sign-in page', async () => {
    const { page, context } = await h.newPage();
    await signIn(page, 'customer', 'definitely-wrong');
    await toasts(page, '手机号或密码错误').first().waitFor();
    assert.equal(path(page), '/login');
    assert.equal(await storedToken(page), null);
    await page.getByRole('button', { name: '登 录', exact: true }).waitFor();
    assert.equal(await page.getByRole('button', { name: '登 录', exact: true }).isEnabled(), true);
    await context.close();
  });
});

// What only each landing page shows: the static export answers a missing page with the
// start page, so the address alone proves nothing.
const LANDING_HEADING = {
  '/customer/dashboard': /^数据总览 · \d{4}年/,
  '/agent/dashboard': /^欢迎回来，/,
  '/admin/dashboard': /^数据总览$/,
  '/admin/tenants': /^客户管理$/,
};

async function landedOn(page, route) {
  await page.getByRole('heading', { name: LANDING_HEADING[route] }).first().waitFor();
  assert.equal(path(page), route);
}

describe('sign-in per role', () => {
  const cases = [
    ['customer', ['/customer/dashboard'], {}],
    ['agent', ['/agent/dashboard'], {}],
    // Administrators end on the tenants page (the sign-in page's own navigation), which stays.
    ['admin', ['/admin/tenants'], {}],
  ];
  for (const [role, landings, options] of cases) {
    it(`${role} lands on ${landings.at(-1)}`, options, async () => {
      const { page, context, visited } = await h.newPage();
      await signIn(page, role);
      await signedIn(page);
      await until(() => `landing on ${landings.join(' and ')} (visited: ${visited.join(' ')})`, async () => {
        const from = visited.indexOf('/login');
        return landings.every((l) => visited.indexOf(l, from + 1) > from);
      });
      await landedOn(page, landings.at(-1));
      const stored = await page.evaluate(() => [localStorage.getItem('viewing_role'), JSON.parse(localStorage.getItem('user') ?? '{}').status]);
      assert.deepEqual(stored, [role, 'active']);
      await context.close();
    });
  }

  it('a signed-in administrator opening / ends on the guard landing page', async () => {
    const { page, context, visited } = await h.newPage();
    await useSession(page, 'admin');
    visited.length = 0;
    await page.goto(`${h.siteOrigin}/`);
    await until('/admin/dashboard/ after /', async () => visited.includes('/admin/dashboard'));
    await landedOn(page, '/admin/dashboard');
    await context.close();
  });
});

describe('route guard for signed-in users', () => {
  it('customer on an administrator path goes to the customer dashboard', async () => {
    const { page, context, visited } = await h.newPage();
    await useSession(page, 'customer');
    visited.length = 0;
    await page.goto(`${h.siteOrigin}/admin/settings/security/`);
    await until('back to customer dashboard', async () => visited.includes('/customer/dashboard'));
    await landedOn(page, '/customer/dashboard');
    await context.close();
  });

  it('agent on a customer path goes to /login and from there to the agent dashboard', async () => {
    const { page, context, visited } = await h.newPage();
    await useSession(page, 'agent');
    visited.length = 0;
    await page.goto(`${h.siteOrigin}/customer/settings/security/`);
    await until('login then agent dashboard', async () => {
      const i = visited.indexOf('/login');
      return i >= 0 && visited.indexOf('/agent/dashboard', i + 1) > i;
    });
    await landedOn(page, '/agent/dashboard');
    await context.close();
  });
});

describe('customer shell', () => {
  it('highlights the current entry, opens its submenu and shows the seeded announcements', async () => {
    const { page, context } = await h.newPage();
    await useSession(page, 'customer');
    await openPath(page, '/customer/settings/security/');
    const selected = page.locator('.ant-menu-item-selected');
    await selected.waitFor();
    assert.equal((await selected.innerText()).trim(), '安全设置');
    const open = page.locator('.ant-menu-submenu-open > .ant-menu-submenu-title');
    assert.equal((await open.innerText()).trim(), '设置');
    await page.getByTestId('announcement-ticker').waitFor();
    await context.close();
  });

  it('without announcements the ticker is absent and the bell has no badge', async () => {
    const { page, context } = await h.newPage();
    await useSession(page, 'customer');
    // The seeded platform always has announcements; answer these two lists empty.
    await page.route('**/api/announcements**', (route) =>
      route.fulfill({ status: 200, contentType: 'application/json', headers: { 'Access-Control-Allow-Origin': '*' }, body: JSON.stringify({ success: true, data: [] }) }),
    );
    await page.route('**/api/version/announcements/latest**', (route) =>
      route.fulfill({ status: 200, contentType: 'application/json', headers: { 'Access-Control-Allow-Origin': '*' }, body: JSON.stringify({ success: true, data: [] }) }),
    );
    await openPath(page, '/customer/settings/security/');
    const bell = page.getByRole('button', { name: '系统公告' });
    await bell.click();
    await page.getByText('暂无公告').waitFor();
    assert.equal(await page.getByTestId('announcement-ticker').count(), 0);
    assert.equal(await page.locator('.ant-badge .ant-badge-count').count(), 0);
    await context.close();
  });

  it('sign-out asks for confirmation and ends the session with one message', async () => {
    const { page, context } = await h.newPage();
    await useSession(page, 'customer');
    await openPath(page, '/customer/settings/security/');
    await page.getByRole('menuitem', { name: '退出登录' }).click();
    await page.getByText('确定要退出当前账号吗？').waitFor();
    await page.getByRole('button', { name: '取消', exact: true }).click();
    await page.getByText('确定要退出当前账号吗？').waitFor({ state: 'hidden' });
    assert.ok(await storedToken(page));
    await page.getByRole('menuitem', { name: '退出登录' }).click();
    await page.getByRole('button', { name: '确认退出', exact: true }).click();
    await toasts(page, '已退出登录').waitFor();
    await until('/login/', async () => path(page) === '/login');
    const left = await page.evaluate(() => [localStorage.getItem('token'), localStorage.getItem('user'), localStorage.getItem('viewing_role')]);
    assert.deepEqual(left, [null, null, null]);
    await context.close();
  });

  // The old token must stop working at the server; a server out of reach still ends the session here.
  for (const [name, reachable] of [['the server revokes the old token', true], ['an unreachable server still ends the session here', false]]) {
    it(`sign-out: ${name}`, async () => {
      const { page, context } = await h.newPage();
      await useSession(page, 'agent');
      await openPath(page, '/agent/dashboard/');
      await page.getByRole('heading', { name: /^欢迎回来，/ }).waitFor();
      const token = await storedToken(page);
      assert.ok(token);
      if (!reachable) await page.route('**/api/auth/logout', (route) => route.abort('connectionrefused'));
      // The agent's sign-out sits in the settings submenu.
      await page.getByRole('menuitem', { name: '系统设置' }).click();
      const sent = page.waitForRequest((r) => r.url().endsWith('/api/auth/logout') && r.method() === 'POST');
      await page.getByRole('menuitem', { name: '退出登录' }).click();
      await page.getByRole('button', { name: '确认退出', exact: true }).click();
      assert.equal((await sent).headers().authorization, `Bearer ${token}`);
      await toasts(page, '已退出登录').waitFor();
      await until('/login/', async () => path(page) === '/login');
      assert.equal(await storedToken(page), null);
      const me = await fetch(`${h.platformOrigin}/api/auth/me`, { headers: { Authorization: `Bearer ${token}` } });
      assert.equal(me.status, reachable ? 401 : 200);
      if (reachable) assert.equal((await me.json()).message, '登录已过期，请重新登录');
      await context.close();
    });
  }

  it('the sign-in page leads to the reset page, which says where the code goes', async () => {
    const { page, context } = await h.newPage();
    const shots = process.env.LUMORA_SCREENSHOT_DIR;
    await openPath(page, '/login/');
    if (shots) await page.screenshot({ path: nodePath.join(shots, 'login.png') });
    await page.getByRole('link', { name: '忘记密码' }).click();
    await page.getByRole('heading', { name: '找回密码' }).waitFor();
    const { notice } = (await (await fetch(`${h.platformOrigin}/api/auth/reset-delivery`)).json()).data;
    assert.match(notice, /未接入短信网关/);
    await page.getByRole('alert').getByText(notice).waitFor();
    if (shots) await page.screenshot({ path: nodePath.join(shots, 'reset.png') });
    await page.getByPlaceholder('请输入手机号').fill('13800000003');
    await page.getByRole('button', { name: /发送验证码/ }).click();
    await toasts(page, '验证码已生成').waitFor();
    await page.getByRole('heading', { name: '设置新密码' }).waitFor();
    await page.getByRole('alert').getByText(notice).waitFor();
    await context.close();
  });

  it('dialogs open without their entrance animation only where the system asks for less motion', async () => {
    for (const [reducedMotion, animated] of [['reduce', false], ['no-preference', true]]) {
      const { page, context } = await h.newPage({ reducedMotion });
      await useSession(page, 'customer');
      await openPath(page, '/customer/settings/security/');
      // Every class a dialog carries on its way in, recorded as it is set.
      await page.evaluate(() => {
        window.__dialogClasses = [];
        new MutationObserver((changes) => {
          for (const c of changes) {
            if (c.type === 'attributes' && c.oldValue?.includes('ant-modal')) window.__dialogClasses.push(c.oldValue);
            const nodes = c.type === 'attributes' ? [c.target] : [...c.addedNodes];
            for (const n of nodes) {
              if (n.nodeType !== 1) continue;
              for (const m of [n, ...n.querySelectorAll('.ant-modal')]) {
                if (m.classList.contains('ant-modal')) window.__dialogClasses.push(m.className);
              }
            }
          }
        }).observe(document.body, { subtree: true, childList: true, attributes: true, attributeOldValue: true, attributeFilter: ['class'] });
      });
      await page.getByRole('menuitem', { name: '退出登录' }).click();
      await page.getByText('确定要退出当前账号吗？').waitFor();
      // Read the record once the dialog has come to rest: no motion class left on it.
      await page.locator('.ant-modal:not(.ant-zoom)').waitFor();
      const classes = await page.evaluate(() => window.__dialogClasses.join(' '));
      assert.ok(classes.includes('ant-modal'), reducedMotion);
      // Without motion the dialog still takes one frame to place itself ("-prepare"), unscaled.
      assert.equal(/ant-zoom-appear-(start|active)/.test(classes), animated, `${reducedMotion}: ${classes}`);
      await context.close();
    }
  });

  it('an expired token ends the session once with one "已退出登录"', async () => {
    const { page, context } = await h.newPage();
    await useSession(page, 'customer');
    // Settle on a page of the shell before spoiling the token.
    await openPath(page, '/customer/settings/security/');
    await page.locator('.ant-menu-item-selected').waitFor();
    await page.evaluate(() => localStorage.setItem('token', 'expired-or-revoked-token'));
    await openPath(page, '/customer/settings/security/');
    await until('/login/', async () => path(page) === '/login');
    await toasts(page, '已退出登录').first().waitFor();
    // Several requests of the shell fail with 401 together; only one sign-out happens.
    await page.waitForLoadState('networkidle');
    assert.equal(await toasts(page, '已退出登录').count(), 1);
    assert.equal(await storedToken(page), null);
    await context.close();
  });
});

describe('account pages', () => {
  it('show the seeded plan, its history and the staff of the demo customer', async () => {
    const { page, context } = await h.newPage();
    await useSession(page, 'customer');
    await openPath(page, '/account/');
    await page.getByText('专业版（年付）').waitFor();
    await page.getByText('LM000003').waitFor();
    await openPath(page, '/account/recharge/');
    await page.getByText('生效中').waitFor();
    assert.equal(await page.locator('.ant-table-tbody tr.ant-table-row').count(), 2);
    await openPath(page, '/account/staff/');
    await page.getByText('陈思远').waitFor();
    assert.equal(await page.locator('.ant-table-tbody tr.ant-table-row').count(), 4);
    await context.close();
  });
});

/** Puts `role`'s demo password back once the test ends, whatever it changed it to. */
function restorePassword(t, role, changedTo) {
  t.after(async () => {
    const res = await fetch(`${h.platformOrigin}/api/auth/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ phone: PHONES[role], password: changedTo, loginType: role === 'customer' ? 'user' : role }),
    });
    if (!res.ok) return; // the change never happened
    const { data } = await res.json();
    const back = await fetch(`${h.platformOrigin}/api/auth/password`, {
      method: 'PUT',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${data.token}` },
      body: JSON.stringify({ oldPassword: changedTo, newPassword: passwordOf(role) }),
    });
    assert.ok(back.ok, `restoring the ${role} password: ${back.status} ${await back.text()}`);
  });
}

describe('password change per place', () => {
  const reminders = [
    // role, a page of its area, where the reminder leads, that page's own text
    ['customer', '/customer/dashboard/', '/customer/settings/security', '安全设置'],
    ['agent', '/agent/dashboard/', '/profile', '修改密码'],
  ];
  for (const [role, start, target, heading] of reminders) {
    it(`a ${role} on the initial password is reminded and led to the change`, async () => {
      const { page, context } = await h.newPage();
      await useSession(page, role);
      await openPath(page, start);
      const notice = page.getByRole('alert').filter({ hasText: '您仍在使用初始密码，请尽快修改' });
      await notice.waitFor();
      await notice.getByRole('link', { name: '修改密码' }).click();
      await until(`${target} after the reminder`, async () => path(page) === target);
      await page.getByText(heading, { exact: true }).first().waitFor();
      await context.close();
    });
  }

  it('an administrator with a password of the operator is not reminded', async () => {
    const { page, context } = await h.newPage();
    await useSession(page, 'admin');
    await openPath(page, '/admin/dashboard/');
    await page.getByRole('heading').first().waitFor();
    assert.equal(await page.getByText('您仍在使用初始密码，请尽快修改').count(), 0);
    await context.close();
  });

  it('customer security page signs out and the new password works', async (t) => {
    restorePassword(t, 'customer', 'customer-new-1');
    const { page, context } = await h.newPage();
    // The page moves to sign-in soon after its toast: collect toasts as they appear.
    const seen = await recordToasts(page);
    await useSession(page, 'customer');
    await openPath(page, '/customer/settings/security/');
    await page.getByLabel('原密码').fill(DEMO_PASSWORD);
    await page.getByLabel('新密码', { exact: true }).fill('customer-new-1');
    await page.getByLabel('确认新密码').fill('customer-new-2');
    await page.getByRole('button', { name: '修改密码', exact: true }).click();
    await page.getByText('两次输入的密码不一致').waitFor();
    await page.getByLabel('确认新密码').fill('customer-new-1');
    await page.getByRole('button', { name: '修改密码', exact: true }).click();
    await until('the success toast', async () => seen.includes('密码修改成功，请重新登录'));
    await until('/login/', async () => path(page) === '/login');
    assert.equal(await storedToken(page), null);
    await signIn(page, 'customer', 'customer-new-1');
    await signedIn(page);
    await context.close();
  });

  it('administrator page changes the password and returns to sign-in', async (t) => {
    restorePassword(t, 'admin', 'admin-new-1');
    const { page, context } = await h.newPage();
    // The page moves to sign-in soon after its toast: collect toasts as they appear.
    const seen = await recordToasts(page);
    await useSession(page, 'admin');
    await openPath(page, '/admin/settings/security/');
    await page.locator('.ant-menu-item-selected', { hasText: '修改密码' }).waitFor();
    await page.getByLabel('当前密码').fill(passwordOf('admin'));
    await page.getByLabel('新密码', { exact: true }).fill('admin-new-1');
    await page.getByLabel('确认新密码').fill('admin-new-1');
    await page.getByRole('button', { name: '确认修改', exact: true }).click();
    await until('the success toast', async () => seen.includes('密码修改成功，请重新登录'));
    await until('/login/', async () => path(page) === '/login');
    await signIn(page, 'admin', 'admin-new-1');
    await signedIn(page);
    await context.close();
  });
});

describe('profile page', () => {
  it('saves the profile and changes the password through the auth module', async (t) => {
    restorePassword(t, 'agent', 'agent-new-1');
    const { page, context } = await h.newPage();
    await useSession(page, 'agent');
    await openPath(page, '/profile/');
    await page.getByText('代理商', { exact: true }).waitFor();
    await page.getByLabel('邮箱').fill('agent@example.com');
    await page.getByRole('button', { name: '保存', exact: true }).click();
    await toasts(page, '个人信息更新成功').waitFor();

    const form = page.locator('form#profile-password');
    await form.getByLabel('原密码').fill(DEMO_PASSWORD);
    await form.getByLabel('新密码', { exact: true }).fill('agent-new-1');
    await form.getByLabel('确认新密码').fill('agent-new-2');
    await form.getByRole('button', { name: '修改密码', exact: true }).click();
    await toasts(page, '两次密码输入不一致').waitFor();
    await form.getByLabel('确认新密码').fill('agent-new-1');
    await form.getByRole('button', { name: '修改密码', exact: true }).click();
    await toasts(page, '密码修改成功').waitFor();
    assert.equal(await form.getByLabel('原密码').inputValue(), '');
    await context.close();
  });
});
