// Lists the server pages, as a customer uses them: the notification centre's tabs and pages,
// the sign-in log's filters and its suspicious count over every page, the forwarding codes
// sorted by their counts; and each page's failed load, said as such with a retry.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { startHarness } from './harness.mjs';
import { api, apiLogin, openOwnCustomer, openPath } from './session.mjs';

let h;
let agent;
before(async () => {
  h = await startHarness();
  agent = await apiLogin(h, 'agent');
});
after(async () => {
  await h?.stop();
});

async function shot(page, name) {
  if (process.env.LUMORA_SCREENSHOT_DIR) await page.screenshot({ path: path.join(process.env.LUMORA_SCREENSHOT_DIR, name), fullPage: true });
}

/** Rows no request makes (notifications, old sign-ins), written into the platform's database. */
function insertRows(sql) {
  execFileSync('sqlite3', ['-cmd', '.timeout 5000', path.join(h.dataDir, 'platform.db'), sql]);
}

/** A customer of its own for one test, opened by the demo agent and signed in. */
const newCustomer = () =>
  openOwnCustomer(h, agent.token, { phonePrefix: '137', namePrefix: '分页客户', password: 'Paged-e2e-Pass1' });

async function signedIn(page, session) {
  await openPath(h, page, '/login/');
  await page.evaluate(({ token, user }) => {
    localStorage.setItem('token', token);
    localStorage.setItem('user', JSON.stringify({ ...user, status: 'active' }));
    localStorage.setItem('viewing_role', user.role);
  }, session);
}

/** The next GETs of `pattern` answer 500 until the returned function is called. */
async function failing(page, pattern) {
  let fail = true;
  await page.route(pattern, (route) =>
    fail && route.request().method() === 'GET'
      ? route.fulfill({ status: 500, contentType: 'application/json', body: JSON.stringify({ code: 500, success: false, message: '服务器错误，请稍后重试' }) })
      : route.continue(),
  );
  return () => {
    fail = false;
  };
}

const now = () => Math.floor(Date.now() / 1000);

/** `count` notifications, one a minute, the newest last: every third a recruitment notice, every fourth read. */
function addNotifications(userId, count) {
  const start = now() - 86400;
  const values = [];
  for (let i = 1; i <= count; i++) {
    values.push(`(${userId}, '${i % 3 === 0 ? 'recruitment' : 'system'}', '第${i}条通知', '内容${i}', ${i % 4 === 0 ? 1 : 0}, ${start + i * 60})`);
  }
  insertRows(`INSERT INTO notifications (user_id, type, title, content, is_read, created_at) VALUES ${values.join(', ')};`);
}

describe('notification centre', () => {
  it('comes a page at a time, each tab asks the server, and the counts cover every page', async () => {
    const { page, context } = await h.newPage();
    const me = await newCustomer();
    addNotifications(me.user.id, 23);
    await signedIn(page, me);
    await openPath(h, page, '/notifications/');
    await page.getByRole('heading', { name: '通知中心' }).waitFor();
    await page.getByText('共 23 条').waitFor();
    const items = page.getByTestId('notification');
    assert.equal(await items.count(), 10);
    assert.match(await items.first().innerText(), /第23条通知/);
    // Unread: all but every fourth, over all three pages.
    await page.locator('.ant-tag', { hasText: '18 未读' }).waitFor();
    await page.getByRole('tab', { name: '全部 (23)' }).waitFor();
    await shot(page, 'notifications-page1.png');

    await page.locator('.ant-pagination-item-3').click();
    await items.filter({ hasText: '第1条通知' }).waitFor();
    assert.equal(await items.count(), 3);

    // A type tab is the server's filter, from its first page.
    await page.getByRole('tab', { name: '招聘' }).click();
    await page.getByText('共 7 条').waitFor();
    assert.match(await items.first().innerText(), /第21条通知/);
    await page.getByRole('tab', { name: '全部 (23)' }).waitFor();

    // Read in the unread tab leaves it, and the count follows.
    await page.getByRole('tab', { name: /未读/ }).click();
    await page.getByText('共 18 条').waitFor();
    await items.filter({ hasText: '第23条通知' }).getByRole('button', { name: '标为已读' }).click();
    await page.getByText('共 17 条').waitFor();
    await page.locator('.ant-tag', { hasText: '17 未读' }).waitFor();
    assert.equal(await items.filter({ hasText: '第23条通知' }).count(), 0);

    // A deletion brings the next notification up onto the page.
    await page.getByRole('tab', { name: '全部 (23)' }).click();
    await items.filter({ hasText: '第14条通知' }).waitFor();
    assert.equal(await items.filter({ hasText: '第13条通知' }).count(), 0);
    await items.filter({ hasText: '第22条通知' }).getByRole('button', { name: '删除' }).click();
    await page.getByText('共 22 条').waitFor();
    await items.filter({ hasText: '第13条通知' }).waitFor();
    await page.getByRole('tab', { name: '全部 (22)' }).waitFor();
    assert.equal(await items.count(), 10);
    await context.close();
  });

  it('a failed load says so and offers to try again, never an empty list', async () => {
    const { page, context } = await h.newPage();
    const me = await newCustomer();
    addNotifications(me.user.id, 2);
    await signedIn(page, me);
    const recover = await failing(page, '**/api/notifications**');
    await openPath(h, page, '/notifications/');
    await page.getByRole('heading', { name: '通知中心' }).waitFor();
    const alert = page.getByRole('alert').filter({ hasText: '通知加载失败' });
    await alert.waitFor();
    await page.getByText('通知未能加载').waitFor();
    assert.equal(await page.getByText('暂无通知').count(), 0, 'a failed load is not an empty list');
    assert.equal(await page.getByRole('tab', { name: '全部 (0)' }).count(), 0, 'no count is made up');
    await shot(page, 'notifications-error.png');
    recover();
    await alert.getByRole('button', { name: /重\s*试/ }).click();
    await alert.waitFor({ state: 'detached' });
    await page.getByTestId('notification').filter({ hasText: '第2条通知' }).waitFor();
    await page.getByRole('tab', { name: '全部 (2)' }).waitFor();
    await context.close();
  });
});

describe('sign-in log', () => {
  it('pages and filters on the server and warns of suspicious records on any page', async () => {
    const { page, context } = await h.newPage();
    const me = await newCustomer();
    // Thirteen older records below the real sign-in; the three oldest are the suspicious ones.
    const start = now() - 86400;
    const values = [];
    for (let i = 1; i <= 13; i++) {
      const failed = i === 1 || i === 3;
      values.push(
        `(${me.user.id}, 'login', '${failed ? 'failed' : 'success'}', 'desktop', 'Chrome', 'Linux', '10.0.0.${i}', '${i === 2 ? '广东省深圳市' : '本地'}', ${failed ? "'密码错误'" : 'NULL'}, ${start + i * 60})`,
      );
    }
    insertRows(`INSERT INTO login_logs (user_id, action, status, device, browser, os, ip, location, fail_reason, created_at) VALUES ${values.join(', ')};`);
    await signedIn(page, me);
    await openPath(h, page, '/customer/login-logs/');
    await page.getByRole('heading', { name: '登录日志' }).waitFor();
    await page.getByText('共 14 条').waitFor();
    await page.getByText('检测到 3 条异常登录记录').waitFor();
    const rows = page.locator('.ant-table-row');
    assert.equal(await rows.count(), 10);
    assert.equal(await page.getByText('广东省深圳市').count(), 0, 'the suspicious records are on the second page');
    await shot(page, 'login-logs-page1.png');

    await page.locator('.ant-pagination-item-2').click();
    await page.getByText('广东省深圳市').waitFor();
    assert.equal(await rows.count(), 4);

    // Oldest first is the server's order too.
    const header = page.getByRole('columnheader', { name: '时间' });
    await header.click();
    await until(async () => (await rows.first().innerText()).includes('10.0.0.1\n'), header);

    await page.getByRole('combobox', { name: '状态' }).click();
    await page.locator('.ant-select-item-option', { hasText: '失败' }).click();
    await page.getByRole('button', { name: /查\s*询/ }).click();
    await page.getByText('共 2 条').waitFor();
    await page.getByText('检测到 2 条异常登录记录').waitFor();
    assert.equal(await rows.count(), 2);
    await context.close();
  });

  it('a failed load says so and offers to try again', async () => {
    const { page, context } = await h.newPage();
    const me = await newCustomer();
    await signedIn(page, me);
    const recover = await failing(page, '**/api/auth/login-logs**');
    await openPath(h, page, '/customer/login-logs/');
    await page.getByRole('heading', { name: '登录日志' }).waitFor();
    const alert = page.getByRole('alert').filter({ hasText: '登录日志加载失败' });
    await alert.waitFor();
    await page.getByText('登录日志未能加载').waitFor();
    assert.equal(await page.getByText('暂无登录记录').count(), 0);
    recover();
    await alert.getByRole('button', { name: /重\s*试/ }).click();
    await alert.waitFor({ state: 'detached' });
    await page.getByText('共 1 条').waitFor();
    await context.close();
  });
});

/** Clicks the sorter until the first row satisfies `ok` (a column cycles through its orders). */
async function until(ok, header) {
  for (let i = 0; i < 3; i++) {
    for (let j = 0; j < 40; j++) {
      if (await ok()) return;
      await new Promise((r) => setTimeout(r, 50));
    }
    await header.click();
  }
  assert.fail('the sorted order never came');
}

describe('forwarding codes', () => {
  it('come a page at a time, sort by their counts on the server, and a page emptied by deleting steps back', async () => {
    const { page, context } = await h.newPage();
    const me = await newCustomer();
    const codes = [];
    for (let i = 1; i <= 12; i++) {
      codes.push(await api(h, me.token, 'POST', '/api/share/codes', { title: `推广${i}`, videoUrl: `https://v.douyin.com/p${i}`, platforms: ['douyin'] }));
    }
    // The first code, on the second page, is the most scanned: three visitors.
    for (let v = 1; v <= 3; v++) {
      const r = await fetch(codes[0].qrContent, { redirect: 'manual', headers: { Cookie: `lumora_visitor=${String(v).repeat(32)}` } });
      assert.equal(r.status, 302);
    }
    await signedIn(page, me);
    await openPath(h, page, '/customer/share/code/');
    await page.getByRole('heading', { name: '平台转发二维码' }).waitFor();
    await page.getByText('共 12 条').waitFor();
    const rows = page.locator('.ant-table-row');
    assert.equal(await rows.count(), 10);
    assert.match(await rows.first().innerText(), /推广12/);
    assert.equal(await page.locator('.ant-table-row').filter({ has: page.getByText('推广1', { exact: true }) }).count(), 0);

    const header = page.getByRole('columnheader', { name: '扫码次数' });
    await header.click();
    await until(async () => /推广1\b/.test(await rows.first().innerText()), header);
    assert.match(await rows.first().innerText(), /\b3\b/);
    await shot(page, 'share-codes-by-scans.png');

    // The order lives in the address; the plain address is newest first, page 2 the two oldest.
    await page.waitForURL(/sort=scans/);
    await openPath(h, page, '/customer/share/code/');
    await page.getByText('共 12 条').waitFor();
    await page.locator('.ant-pagination-item-2').click();
    await page.locator('.ant-table-row', { hasText: '推广1' }).first().waitFor();
    for (const title of ['推广2', '推广1']) {
      const row = page.locator('.ant-table-row').filter({ has: page.getByText(title, { exact: true }) });
      await row.getByRole('button', { name: '删除' }).click();
      await page.locator('.ant-modal-confirm').getByRole('button', { name: '确认删除' }).click();
      await row.waitFor({ state: 'detached' });
    }
    await page.getByText('共 10 条').waitFor();
    await page.locator('.ant-table-row', { hasText: '推广12' }).waitFor();
    assert.equal(await rows.count(), 10);
    await context.close();
  });

  it('a failed load says so and offers to try again', async () => {
    const { page, context } = await h.newPage();
    const me = await newCustomer();
    await signedIn(page, me);
    const recover = await failing(page, '**/api/share/codes**');
    await openPath(h, page, '/customer/share/code/');
    await page.getByRole('heading', { name: '平台转发二维码' }).waitFor();
    const alert = page.getByRole('alert').filter({ hasText: '转发二维码加载失败' });
    await alert.waitFor();
    await page.getByText('转发二维码未能加载').waitFor();
    await shot(page, 'share-codes-error.png');
    recover();
    await alert.getByRole('button', { name: /重\s*试/ }).click();
    await alert.waitFor({ state: 'detached' });
    await page.getByText('暂无转发二维码，点击「创建转发二维码」开始').waitFor();
    await context.close();
  });
});
