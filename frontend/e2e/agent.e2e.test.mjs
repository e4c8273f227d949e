// The agent back office against the real platform: the agent's pages in one browser
// context, the agent's customer in another.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { DEMO_PASSWORD, PHONES, startHarness } from './harness.mjs';
import { api, apiLogin, openPath, PNG_DATA, until, useSession } from './session.mjs';

let h;
let agentToken;
let initialPassword;
before(async () => {
  h = await startHarness();
  agentToken = (await apiLogin(h, 'agent')).token;
  ({ initialPassword } = await api(h, agentToken, 'GET', '/api/auth/initial-password'));
  assert.ok(initialPassword, 'the platform names its initial password');
});
after(async () => {
  await h?.stop();
});

const toast = (page, text) => page.locator('.ant-message-notice-content', { hasText: text });

// Every test opens its own customers: fresh numbers from one run's counter.
let serial = 0;
const newPhone = () => `1390${String(process.pid % 1000).padStart(3, '0')}${String(++serial).padStart(4, '0')}`;

/** Opens a customer of the demo agent through the platform. */
async function openCustomer(name) {
  const phone = newPhone();
  const made = await api(h, agentToken, 'POST', '/api/agent/customers', { phone, name });
  return { id: made.id, phone, name };
}

async function signInAnswer(phone, password, loginType = 'user') {
  const res = await fetch(`${h.platformOrigin}/api/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ phone, password, loginType }),
  });
  return { status: res.status, body: await res.json() };
}

async function customerToken(phone, password = initialPassword) {
  const { body } = await signInAnswer(phone, password);
  assert.ok(body?.data?.token, `sign-in of ${phone}: ${JSON.stringify(body)}`);
  return body.data.token;
}

/** The sign-in page, as a customer would use it. */
async function signInThroughPage(page, phone, password) {
  await openPath(h, page, '/login/');
  await page.getByPlaceholder('请输入手机号').fill(phone);
  await page.getByPlaceholder('请输入密码').fill(password);
  await page.getByRole('button', { name: '登 录', exact: true }).click();
}

/** A full-page picture when LUMORA_SCREENSHOT_DIR names a folder for them. */
async function shot(page, name) {
  if (process.env.LUMORA_SCREENSHOT_DIR) await page.screenshot({ path: path.join(process.env.LUMORA_SCREENSHOT_DIR, name), fullPage: true });
}

async function agentPage(path) {
  const session = await h.newPage();
  await useSession(h, session.page, 'agent');
  await openPath(h, session.page, path);
  return session;
}

/** The customers table's row of one customer, found through the page's search. */
async function customerRow(page, phone) {
  await page.getByPlaceholder('搜索手机号/姓名').fill(phone);
  await page.getByRole('button', { name: /搜索$/ }).click();
  const row = page.locator('tr.ant-table-row', { hasText: phone });
  await row.waitFor();
  return row;
}

describe('workbench', () => {
  it('greets the agent and shows the figures the platform holds for them', async () => {
    const { page, context } = await agentPage('/agent/dashboard/');
    await page.getByRole('heading', { name: /^欢迎回来，/ }).waitFor();
    const stats = await api(h, agentToken, 'GET', '/api/agent/statistics');
    await page.getByTestId('pending-tickets').getByText(`待处理工单 ${stats.pendingTickets}`, { exact: true }).waitFor();
    const { lines } = await api(h, agentToken, 'GET', '/api/dashboard-stats/agent/business-lines');
    assert.equal(lines.length, 4);
    for (const line of lines) {
      const card = page.getByTestId(`line-${line.name}`);
      const first = line.metrics[0];
      await card.getByText(first.label, { exact: true }).waitFor();
      await card.getByText(String(Math.round(first.value)), { exact: true }).first().waitFor();
    }
    // The newest customers are the platform's, newest first.
    const { list } = await api(h, agentToken, 'GET', '/api/agent/customers?page=1&pageSize=5');
    assert.ok(list.length > 0, 'the demo agent has customers');
    await page.locator('tr.ant-table-row', { hasText: list[0].phone }).waitFor();

    // A period adds its badge; the figures come again for it.
    await page.getByText('本周', { exact: true }).click();
    const week = await api(h, agentToken, 'GET', '/api/agent/statistics?period=week');
    await page.getByTestId('period-badge').getByText(`本周新增 ${week.periodNewCustomers} 客户 / ${week.periodNewTickets} 工单`).waitFor();
    await context.close();
  });

  it("business lines show the customers' real records: the demo customer's leads and visitors, as its own boards count them", async () => {
    const { page, context } = await agentPage('/agent/dashboard/');
    await page.getByRole('heading', { name: /^欢迎回来，/ }).waitFor();
    const { lines } = await api(h, agentToken, 'GET', '/api/dashboard-stats/agent/business-lines');
    const metric = (line, label) => lines.find((l) => l.name === line).metrics.find((m) => m.label === label).value;
    // The demo customer's own boards, read with its own session.
    const demo = (await apiLogin(h, 'demo')).token;
    const leads = await api(h, demo, 'GET', '/api/acquisition/dashboard?period=week');
    const share = await api(h, demo, 'GET', '/api/share/dashboard?period=week');
    assert.ok(leads.totalLeads > 0 && share.uniqueVisitors > 0, 'the demo customer has leads and visitors');
    assert.ok(metric('智能获客', '潜在客户') >= leads.totalLeads);
    assert.ok(metric('推荐分享', '访客') >= share.uniqueVisitors);
    for (const [line, label] of [
      ['智能获客', '潜在客户'],
      ['智能获客', '获客任务'],
      ['推荐分享', '分享码'],
      ['推荐分享', '访客'],
      ['智能招聘', '候选人'],
    ]) {
      const row = page.getByTestId(`line-${line}`).locator('div', { hasText: label }).last();
      await row.getByText(String(metric(line, label)), { exact: true }).waitFor();
    }
    await shot(page, 'agent-dashboard.png');
    await context.close();
  });

  it('failed loads say so with a retry, never as zeros or an empty list', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'agent');
    // The figures and the recent customers fail once; the retry reaches the platform.
    let failing = true;
    for (const pattern of ['**/api/dashboard-stats/agent/business-lines', '**/api/agent/statistics*', '**/api/agent/customers?*', '**/api/agent/usage']) {
      await page.route(pattern, (route) => (failing ? route.fulfill({ status: 500, body: '{"success":false,"message":"db down"}' }) : route.continue()));
    }
    await openPath(h, page, '/agent/dashboard/');
    await page.getByRole('alert').filter({ hasText: '统计数据加载失败' }).waitFor();
    await page.getByRole('alert').filter({ hasText: '业务数据加载失败' }).waitFor();
    await page.getByRole('alert').filter({ hasText: '最近客户加载失败' }).waitFor();
    assert.equal(await page.getByText('暂无客户，立即开通第一个客户').count(), 0);
    assert.equal(await page.getByTestId('period-badge').count(), 0);
    await shot(page, 'agent-dashboard-failed.png');
    failing = false;
    await page.getByRole('alert').filter({ hasText: '统计数据加载失败' }).getByRole('button', { name: /重\s*试/ }).click();
    await page.getByTestId('line-智能获客').waitFor();
    for (const text of ['统计数据加载失败', '业务数据加载失败', '最近客户加载失败']) await page.getByText(text).waitFor({ state: 'detached' });
    await page.locator('tr.ant-table-row').first().waitFor();

    failing = true;
    await openPath(h, page, '/agent/usage/');
    await page.getByRole('heading', { name: '用量统计' }).waitFor();
    await page.getByRole('alert').filter({ hasText: '用量数据加载失败' }).waitFor();
    assert.equal(await page.getByText('0 次').count(), 0);
    failing = false;
    await page.getByRole('button', { name: /重\s*试/ }).click();
    await page.getByTestId('figure-总调用次数').waitFor();
    // The trend starts with today.
    const usage = await api(h, agentToken, 'GET', '/api/agent/usage');
    const today = usage.monthlyTrend.at(-1).date;
    await page.locator('.ant-card', { hasText: '近 30 天用量趋势' }).locator('tr.ant-table-row').first().getByText(today).waitFor();
    await context.close();
  });
});

describe('customers', () => {
  it('a customer opened on the page signs in with the initial password; freezing ends the session, unfreezing lets them back', async () => {
    const { page, context } = await agentPage('/agent/customers/');
    await page.getByRole('heading', { name: '客户管理' }).waitFor();
    const phone = newPhone();
    await page.getByRole('button', { name: /新建客户/ }).click();
    const dialog = page.getByRole('dialog', { name: '新建客户' });
    await dialog.getByText(`不填则默认为 ${initialPassword}`).waitFor();
    await dialog.getByLabel('手机号').fill('12345');
    await dialog.getByRole('button', { name: /开\s*通/ }).click();
    await dialog.getByText('请输入正确的手机号').waitFor();
    await dialog.getByLabel('手机号').fill(phone);
    await dialog.getByLabel('姓名').fill('冻结测试客户');
    await dialog.getByRole('button', { name: /开\s*通/ }).click();
    await toast(page, '客户开通成功').waitFor();
    const row = await customerRow(page, phone);
    await row.getByText('正常').waitFor();

    // The customer, in a browser of their own.
    const customer = await h.newPage();
    await signInThroughPage(customer.page, phone, initialPassword);
    await customer.page.getByRole('heading', { name: /^数据总览 · / }).waitFor();

    // Freezing asks first: cancelling leaves the customer signed in.
    const confirm = page.locator('.ant-popover', { hasText: '冻结 冻结测试客户？' });
    await row.getByRole('button', { name: '冻结', exact: true }).click();
    await confirm.getByRole('button', { name: '取消' }).click();
    await confirm.waitFor({ state: 'hidden' });
    await row.getByText('正常').waitFor();
    await row.getByRole('button', { name: '冻结', exact: true }).click();
    await confirm.getByRole('button', { name: '确认冻结' }).click();
    await toast(page, '已冻结').waitFor();
    await row.getByText('已冻结').waitFor();

    // Their next request ends the session; signing in again is refused with the reason.
    await customer.page.reload();
    await until('frozen customer back on /login', async () => new URL(customer.page.url()).pathname.startsWith('/login'));
    const refused = await signInAnswer(phone, initialPassword);
    assert.equal(refused.status, 403);
    assert.match(refused.body.message, /^账号已被冻结，请联系/);
    // The sign-in page shows the server's own reason.
    await signInThroughPage(customer.page, phone, initialPassword);
    await toast(customer.page, '账号已被冻结，请联系管理员').waitFor();
    assert.equal(await customer.page.evaluate(() => localStorage.getItem('token')), null);

    await row.getByRole('button', { name: '解冻', exact: true }).click();
    await toast(page, '已解冻').waitFor();
    await row.getByText('正常').waitFor();
    await signInThroughPage(customer.page, phone, initialPassword);
    await customer.page.getByRole('heading', { name: /^数据总览 · / }).waitFor();
    await customer.context.close();
    await context.close();
  });

  it('a password reset returns the customer to the initial password and ends their sessions', async () => {
    const mine = await openCustomer('重置密码客户');
    const token = await customerToken(mine.phone);
    await api(h, token, 'PUT', '/api/auth/password', { oldPassword: initialPassword, newPassword: 'changed-by-me-1' });
    const changedToken = await customerToken(mine.phone, 'changed-by-me-1');

    const { page, context } = await agentPage('/agent/customers/');
    const row = await customerRow(page, mine.phone);
    await row.getByRole('button', { name: '重置密码' }).click();
    await page.getByText(`新密码为 ${initialPassword}，请提醒客户及时修改`).waitFor();
    await page.locator('.ant-popconfirm').getByRole('button', { name: /确\s*定/ }).click();
    await toast(page, `密码已重置为 ${initialPassword}`).waitFor();

    const stale = await fetch(`${h.platformOrigin}/api/auth/me`, { headers: { Authorization: `Bearer ${changedToken}` } });
    assert.equal(stale.status, 401, 'the reset ends the sessions the customer had');
    assert.equal((await signInAnswer(mine.phone, 'changed-by-me-1')).status >= 400, true);
    await customerToken(mine.phone, initialPassword);
    await context.close();
  });

  it("switching a customer's AI factory off: their menu shows it not opened and the factory's routes refuse them", async () => {
    const mine = await openCustomer('功能开关客户');
    const token = await customerToken(mine.phone);
    const factory = () =>
      fetch(`${h.platformOrigin}/api/ai-enhanced/history`, { headers: { Authorization: `Bearer ${token}` } });
    assert.equal((await factory()).status, 200);

    const { page, context } = await agentPage('/agent/customers/');
    const row = await customerRow(page, mine.phone);
    await row.getByRole('button', { name: /详\s*情/ }).click();
    const drawer = page.locator('.ant-drawer-content');
    await drawer.getByText('客户详情').waitFor();
    const factorySwitch = drawer.getByTestId('feature-factory').getByRole('switch');
    await until('the factory switch on', async () => (await factorySwitch.getAttribute('aria-checked')) === 'true');
    await factorySwitch.click();
    await toast(page, '功能开关已更新').waitFor();
    await until('the factory switch off', async () => (await factorySwitch.getAttribute('aria-checked')) === 'false');

    const features = await api(h, agentToken, 'GET', `/api/agent/customers/${mine.id}/features`);
    assert.equal(features.find((f) => f.code === 'factory')?.enabled, false);
    assert.ok(features.filter((f) => f.code !== 'factory').every((f) => f.enabled), 'the other switches are unchanged');

    const refused = await factory();
    assert.equal(refused.status, 403);
    assert.match((await refused.json()).message, /^您的账号未开通「AI创作工厂」功能/);

    const customer = await h.newPage();
    await signInThroughPage(customer.page, mine.phone, initialPassword);
    await customer.page.getByRole('menuitem', { name: /AI创作工厂\s*未开通/ }).waitFor();
    await customer.context.close();
    await context.close();
  });

  it('a plan recorded in the drawer shows there and in settlement', async () => {
    const mine = await openCustomer('套餐客户');
    const { page, context } = await agentPage('/agent/customers/');
    const row = await customerRow(page, mine.phone);
    await row.getByRole('button', { name: /详\s*情/ }).click();
    const drawer = page.locator('.ant-drawer-content');
    const plan = drawer.getByTestId('plan');
    await plan.getByText('未开通').first().waitFor();
    await drawer.getByRole('button', { name: '开通/续费套餐' }).click();

    const dialog = page.getByRole('dialog', { name: '开通/续费套餐' });
    await dialog.getByLabel('套餐名称').click();
    await page.locator('.ant-select-item-option', { hasText: '年度会员' }).click();
    await dialog.getByLabel('时长（月）').fill('12');
    await dialog.getByLabel('套餐费用（元）').fill('1234.56');
    await dialog.getByRole('button', { name: /确\s*定/ }).click();
    await toast(page, '套餐已开通，线下收款请自行登记').waitFor();

    await plan.getByText('年度会员').waitFor();
    await plan.getByText('¥1234.56').waitFor();
    await plan.getByText('正常').waitFor();
    const year = new Date();
    year.setMonth(year.getMonth() + 12);
    await plan.getByText(String(year.getFullYear())).waitFor();

    // The fee is on the settlement records, and so is the commission on it.
    await openPath(h, page, '/agent/settlement/');
    await page.getByRole('heading', { name: '分成结算' }).waitFor();
    const overview = await api(h, agentToken, 'GET', '/api/agent/settlement/overview');
    const rate = `${Number((overview.commissionRate * 100).toFixed(2))}%`;
    await page.getByTestId('figure-分成比例').getByText(rate).waitFor();
    await page.locator('tr.ant-table-row', { hasText: '¥1234.56' }).first().waitFor();
    const commission = (1234.56 * overview.commissionRate).toFixed(2);
    await page.locator('tr.ant-table-row', { hasText: `¥${commission}` }).first().waitFor();
    await context.close();
  });
});

describe('tickets', () => {
  it("the agent accepts a customer's ticket, replies, keeps a note internal and resolves it", async () => {
    const mine = await openCustomer('工单客户');
    const token = await customerToken(mine.phone);
    const title = `无法导出视频 ${mine.phone}`;
    const ticket = await api(h, token, 'POST', '/api/tickets', { title, content: '导出时一直转圈', category: 'media', priority: 'high' });

    const { page, context } = await agentPage('/agent/tickets/');
    await page.getByRole('heading', { name: '工单处理' }).waitFor();
    await page.getByPlaceholder('搜索编号/标题/申请人').fill(mine.phone);
    const row = page.locator('tr.ant-table-row', { hasText: title });
    await row.waitFor();
    await row.getByText('待处理').waitFor();
    await row.getByRole('button', { name: /接\s*单/ }).click();
    await toast(page, '已接单，工单处理中').waitFor();
    await row.getByText('处理中').waitFor();

    await row.getByRole('button', { name: /查\s*看/ }).click();
    const drawer = page.locator('.ant-drawer-content');
    await drawer.getByText(`工单编号：${ticket.ticketNo ?? ''}`).waitFor();
    await drawer.getByText('暂无沟通记录').waitFor();
    const box = drawer.getByPlaceholder('请输入回复内容...');

    // A blank reply sends nothing.
    await drawer.getByRole('button', { name: '发送回复' }).click();
    await box.fill('已收到，正在排查');
    await drawer.getByRole('button', { name: '发送回复' }).click();
    await toast(page, '回复成功').waitFor();
    await drawer.getByTestId('ticket-response').filter({ hasText: '已收到，正在排查' }).waitFor();
    assert.equal(await box.inputValue(), '');

    await box.fill('疑似转码服务超时');
    await drawer.getByRole('button', { name: '添加内部备注' }).click();
    await toast(page, '内部备注已添加').waitFor();
    const note = drawer.getByTestId('ticket-response').filter({ hasText: '疑似转码服务超时' });
    await note.getByText('内部备注').waitFor();
    assert.equal(await drawer.getByTestId('ticket-response').count(), 2);

    // The customer reads the reply and never the note.
    const seen = await api(h, token, 'GET', `/api/tickets/${ticket.id}`);
    assert.deepEqual(
      seen.responses.map((r) => r.content),
      ['已收到，正在排查'],
    );
    const customer = await h.newPage();
    await signInThroughPage(customer.page, mine.phone, initialPassword);
    await customer.page.getByRole('heading', { name: /^数据总览 · / }).waitFor();
    await openPath(h, customer.page, '/customer/tickets/');
    await customer.page.locator('tr.ant-table-row', { hasText: title }).getByRole('button', { name: '查看详情' }).click();
    await customer.page.getByTestId('ticket-response').filter({ hasText: '已收到，正在排查' }).waitFor();
    assert.equal(await customer.page.getByText('疑似转码服务超时').count(), 0);
    await customer.context.close();

    await drawer.getByRole('button', { name: /标记已解决/ }).click();
    await toast(page, '工单已标记为已解决').waitFor();
    await row.getByText('已解决').waitFor();
    assert.equal((await api(h, token, 'GET', `/api/tickets/${ticket.id}`)).status, 'resolved');
    await context.close();
  });
});

describe('agent shell', () => {
  it('the password dialog changes the password on the platform and shows its refusal', async (t) => {
    const changed = 'agent-dialog-1';
    // Later tests and suites sign in with the demo password again.
    t.after(async () => {
      const { status, body } = await signInAnswer(PHONES.agent, changed, 'agent');
      if (status !== 200) return; // the change never happened
      await api(h, body.data.token, 'PUT', '/api/auth/password', { oldPassword: changed, newPassword: DEMO_PASSWORD });
    });

    const { page, context } = await agentPage('/agent/usage/');
    await page.getByRole('heading', { name: '用量统计' }).waitFor();
    await page.getByRole('menuitem', { name: '系统设置' }).click();
    await page.getByRole('menuitem', { name: '修改密码' }).click();
    const dialog = page.getByRole('dialog', { name: '修改密码' });
    await dialog.getByLabel('当前密码').fill('not-my-password');
    await dialog.getByLabel('新密码', { exact: true }).fill(changed);
    await dialog.getByLabel('确认新密码').fill(changed);
    await dialog.getByRole('button', { name: '确认修改' }).click();
    await toast(page, '原密码错误').waitFor();

    await dialog.getByLabel('当前密码').fill(DEMO_PASSWORD);
    await dialog.getByRole('button', { name: '确认修改' }).click();
    await toast(page, '密码修改成功').waitFor();
    await dialog.waitFor({ state: 'hidden' });
    assert.equal((await signInAnswer(PHONES.agent, changed, 'agent')).status, 200);
    await context.close();
  });
});

describe('support', () => {
  it('shows the customer-service page with its WeChat card', async () => {
    const { page, context } = await agentPage('/agent/support/');
    await page.getByRole('heading', { name: '客服中心' }).waitFor();
    await page.getByText('扫码添加企业微信，获取专属客服支持').waitFor();
    await page.getByText('二维码尚未配置').waitFor();

    // Once the administrator uploads a code, the page shows it in place of the notice.
    const admin = (await apiLogin(h, 'admin')).token;
    const form = new FormData();
    form.append('file', new Blob([Buffer.from(PNG_DATA.replace(/^data:image\/png;base64,/, ''), 'base64')], { type: 'image/png' }), 'code.png');
    const uploaded = await fetch(`${h.platformOrigin}/api/support/qrcode`, { method: 'POST', headers: { Authorization: `Bearer ${admin}` }, body: form });
    assert.equal(uploaded.status, 200, await uploaded.text());
    await page.reload();
    await page.getByRole('img', { name: '企业微信客服二维码' }).waitFor();
    assert.equal(await page.getByText('二维码尚未配置').count(), 0);
    await context.close();
  });
});
