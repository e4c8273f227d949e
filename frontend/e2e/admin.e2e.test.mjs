// The administrator back office against the real platform: the administrator's pages in one
// browser context, the agents they create in others.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { startHarness } from './harness.mjs';
import { api, apiLogin, openPath, until, useSession } from './session.mjs';

let h;
let adminToken;
let initialPassword;
before(async () => {
  h = await startHarness();
  adminToken = (await apiLogin(h, 'admin')).token;
  ({ initialPassword } = await api(h, adminToken, 'GET', '/api/auth/initial-password'));
  assert.ok(initialPassword, 'the platform names its initial password');
});
after(async () => {
  await h?.stop();
});

const toast = (page, text) => page.locator('.ant-message-notice-content', { hasText: text });

// Every test makes its own agents and customers: fresh numbers from one run's counter.
let serial = 0;
const newPhone = () => `1370${String(process.pid % 1000).padStart(3, '0')}${String(++serial).padStart(4, '0')}`;

/** An agent made through the platform, for tests about what happens to one. */
async function makeAgent(name) {
  const phone = newPhone();
  const made = await api(h, adminToken, 'POST', '/api/admin/agents', {
    name,
    phone,
    password: initialPassword,
    level: 'city',
    region: '广东省 / 深圳市',
    commissionRate: 0.2,
    openingFee: 0,
  });
  return { id: made.id, name, phone };
}

async function signInAnswer(phone, password, loginType) {
  const res = await fetch(`${h.platformOrigin}/api/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ phone, password, loginType }),
  });
  return { status: res.status, body: await res.json() };
}

/** A full-page picture when LUMORA_SCREENSHOT_DIR names a folder for them. */
async function shot(page, name) {
  if (process.env.LUMORA_SCREENSHOT_DIR) await page.screenshot({ path: path.join(process.env.LUMORA_SCREENSHOT_DIR, name), fullPage: true });
}

/** A customer opened by the administrator (for an agent when given), signed in: its token. */
async function customerOf(name, agentId) {
  const phone = newPhone();
  const made = await api(h, adminToken, 'POST', '/api/admin/customers', { name, phone, ...(agentId ? { agentId } : {}) });
  const { body } = await signInAnswer(phone, initialPassword, 'user');
  assert.ok(body?.data?.token, JSON.stringify(body));
  return { id: made.id, phone, name, token: body.data.token };
}

async function adminPage(path, heading) {
  const session = await h.newPage();
  await useSession(h, session.page, 'admin');
  await openPath(h, session.page, path);
  await session.page.getByRole('heading', { name: heading, exact: true }).waitFor();
  return session;
}

/** Opens the select of a labelled field and picks one option from its open list. */
async function pick(page, scope, label, option) {
  await scope.locator('.ant-form-item', { hasText: label }).locator('.ant-select').first().click();
  await page.locator('.ant-select-dropdown:visible .ant-select-item-option', { hasText: option }).first().click();
}

/** A table row found through the page's own search. */
async function searchRow(page, placeholder, text) {
  await page.getByPlaceholder(placeholder).fill(text);
  await page.getByRole('button', { name: /查\s*询/ }).click();
  const row = page.locator('tr.ant-table-row', { hasText: text });
  await row.waitFor();
  return row;
}

describe('dashboard', () => {
  it('shows the figures the platform holds', async () => {
    const figures = await api(h, adminToken, 'GET', '/api/admin/dashboard');
    assert.ok(figures.totalAgents > 0 && figures.topAgents.length > 0, 'the demo platform has agents');
    const { page, context } = await adminPage('/admin/dashboard/', '数据总览');
    await page.getByText('概览平台核心业务数据，快速掌握各维度运营状况').waitFor();
    await page.getByTestId('figure-代理商总数').getByText(String(figures.totalAgents), { exact: true }).waitFor();
    await page.getByTestId('figure-代理商总数').getByText(`活跃 ${figures.activeAgents} 家`).waitFor();
    await page.getByTestId('figure-API 服务商').getByText(`已启用 ${figures.enabledApiProviders} 个`).waitFor();
    const top = figures.topAgents[0];
    const first = page.getByTestId('top-agent').first();
    await first.getByText('#1', { exact: true }).waitFor();
    await first.getByText(top.name, { exact: true }).waitFor();
    await first.getByText(`¥${top.totalCommission.toFixed(2)}`).waitFor();
    const region = figures.agentRegionDistribution[0];
    if (region) await page.getByTestId(`region-${region.name}`).getByText(`${region.value} 家 (`).waitFor();
    await context.close();
  });
});

describe('earnings', () => {
  it('shows the ledger the platform holds: the record count and a record of its first page', async () => {
    const earnings = await api(h, adminToken, 'GET', '/api/admin/earnings?page=1&pageSize=20');
    const total = earnings.pagination.total;
    assert.ok(total > 0 && earnings.records.length > 0, 'the demo ledger has records');
    const { page, context } = await adminPage('/admin/earnings/', '收益管理');
    await page.getByTestId('figure-收益记录条数').getByText(String(total), { exact: true }).waitFor();
    const first = earnings.records[0];
    await page.locator('tr.ant-table-row', { hasText: `+¥${Number(first.amount).toFixed(2)}` }).first().waitFor();
    await page.getByText(`共 ${total} 条`).waitFor();
    await context.close();
  });
});

describe('agents', () => {
  it('an agent is created with a district chosen in the region cascader', async () => {
    const { page, context } = await adminPage('/admin/agents/', '代理商管理');
    const phone = newPhone();
    await page.getByRole('button', { name: /新增代理商/ }).click();
    const dialog = page.getByRole('dialog', { name: '新增代理商' });
    await dialog.getByLabel('代理商名称').fill('西湖区域代理');
    await dialog.getByLabel('手机号（登录账号）').fill(phone);
    assert.equal(await dialog.getByLabel('初始密码').inputValue(), initialPassword);

    // A chosen region does not survive a change of level; a personal agent has none at all.
    const chooseRegion = async (...names) => {
      const menus = page.locator('.ant-cascader-dropdown:visible');
      await dialog.locator('.ant-cascader .ant-select-selector').click();
      await menus.locator('.ant-cascader-menu-item', { hasText: names[0] }).first().waitFor();
      for (const name of names) await menus.locator('.ant-cascader-menu-item', { hasText: name }).first().click();
    };
    await chooseRegion('浙江省', '杭州市', '西湖区');
    await dialog.getByTitle('浙江省 / 杭州市 / 西湖区').waitFor();
    await pick(page, dialog, '代理级别', '个人代理');
    await dialog.getByLabel('代理区域').waitFor({ state: 'detached' });
    await pick(page, dialog, '代理级别', '区级代理');
    await dialog.getByText('请选择省市区').waitFor();
    await dialog.getByRole('button', { name: /创\s*建/ }).click();
    await dialog.getByText('请选择代理区域').waitFor();

    await chooseRegion('浙江省', '杭州市', '西湖区');
    await dialog.getByRole('button', { name: /创\s*建/ }).click();
    await toast(page, `已成功创建代理商：西湖区域代理，初始密码：${initialPassword}`).waitFor();
    const row = await searchRow(page, '搜索名称或手机号', phone);
    await row.getByText('浙江省 / 杭州市 / 西湖区').waitFor();
    await row.getByText('区级代理').waitFor();
    await row.getByText('30%').waitFor();
    await context.close();
  });

  it('the agent signs in and sees the customer the administrator opens for them', async () => {
    const agent = await makeAgent('开通客户代理');
    const { page, context } = await adminPage('/admin/tenants/', '客户管理');
    const phone = newPhone();
    await page.getByRole('button', { name: /开通客户/ }).click();
    const dialog = page.getByRole('dialog', { name: '开通客户' });
    await dialog.getByLabel('客户姓名').fill('代理名下新客户');
    await dialog.getByLabel('手机号（登录账号）').fill(phone);
    await pick(page, dialog, '所属代理商', agent.name);
    await dialog.getByRole('button', { name: /开\s*通/ }).click();
    await toast(page, `已成功开通客户：代理名下新客户，初始密码：${initialPassword}`).waitFor();
    const row = await searchRow(page, '搜索姓名或手机号', phone);
    await row.getByText(agent.name).waitFor();

    // The agent, in a browser of their own.
    const theirs = await h.newPage();
    const signedIn = await signInAnswer(agent.phone, initialPassword, 'agent');
    assert.ok(signedIn.body?.data?.token, JSON.stringify(signedIn.body));
    await openPath(h, theirs.page, '/login/');
    await theirs.page.evaluate(({ token, user }) => {
      localStorage.setItem('token', token);
      localStorage.setItem('user', JSON.stringify({ ...user, status: 'active' }));
      localStorage.setItem('viewing_role', user.role);
    }, signedIn.body.data);
    await openPath(h, theirs.page, '/agent/customers/');
    await theirs.page.getByRole('heading', { name: '客户管理' }).waitFor();
    await theirs.page.locator('tr.ant-table-row', { hasText: phone }).getByText('代理名下新客户').waitFor();
    await theirs.context.close();
    await context.close();
  });

  it('a frozen agent cannot sign in', async () => {
    const agent = await makeAgent('冻结测试代理');
    const { page, context } = await adminPage('/admin/agents/', '代理商管理');
    const row = await searchRow(page, '搜索名称或手机号', agent.phone);
    await row.getByRole('button', { name: '冻结', exact: true }).click();
    // Nothing happens before the confirmation.
    const confirm = page.locator('.ant-popover', { hasText: `冻结 ${agent.name}？` });
    await confirm.getByText('冻结后该代理商立即退出登录，名下客户不受影响').waitFor();
    assert.equal((await signInAnswer(agent.phone, initialPassword, 'agent')).status, 200);
    await confirm.getByRole('button', { name: '确认冻结' }).click();
    await toast(page, `${agent.name} 已冻结`).waitFor();
    await row.getByText('冻结', { exact: true }).first().waitFor();
    await row.getByRole('button', { name: '解冻', exact: true }).waitFor();

    const refused = await signInAnswer(agent.phone, initialPassword, 'agent');
    assert.equal(refused.status, 403);
    assert.match(refused.body.message, /^账号已被冻结，请联系管理员/);
    // The sign-in page shows the server's own reason.
    const theirs = await h.newPage();
    await openPath(h, theirs.page, '/login/');
    const type = theirs.page.getByRole('button', { name: '区域代理', exact: true });
    await type.click();
    await until('account type chosen', async () => (await type.getAttribute('aria-pressed')) === 'true');
    await theirs.page.getByPlaceholder('请输入手机号').fill(agent.phone);
    await theirs.page.getByPlaceholder('请输入密码').fill(initialPassword);
    await theirs.page.getByRole('button', { name: '登 录', exact: true }).click();
    await toast(theirs.page, '账号已被冻结，请联系管理员').waitFor();
    assert.equal(await theirs.page.evaluate(() => localStorage.getItem('token')), null);
    await theirs.context.close();

    // The frozen agent is not offered when a customer is opened; an active one is.
    const active = await makeAgent('冻结对照代理');
    await openPath(h, page, '/admin/tenants/');
    await page.getByRole('heading', { name: '客户管理' }).waitFor();
    await page.getByRole('button', { name: /开通客户/ }).click();
    const dialog = page.getByRole('dialog', { name: '开通客户' });
    const chooser = dialog.locator('.ant-form-item', { hasText: '所属代理商' }).locator('input');
    await chooser.click();
    await chooser.fill(active.name);
    await page.locator('.ant-select-dropdown:visible .ant-select-item-option', { hasText: active.name }).waitFor();
    await chooser.fill(agent.name);
    await page.locator('.ant-select-dropdown:visible .ant-empty-description', { hasText: '暂无数据' }).waitFor();
    await context.close();
  });
});

describe('tickets', () => {
  it("the dashboard's link opens the platform's tickets: agents' customers and direct customers, handled as an agent would", async () => {
    const agent = await makeAgent('工单所属代理');
    const direct = await customerOf('直客工单客户');
    const theirs = await customerOf('代理工单客户', agent.id);
    const directTitle = `直客无法登录 ${direct.phone}`;
    const theirTitle = `代理客户咨询 ${theirs.phone}`;
    const ticket = await api(h, direct.token, 'POST', '/api/tickets', { title: directTitle, content: '登录时提示错误', category: 'other', priority: 'high' });
    await api(h, theirs.token, 'POST', '/api/tickets', { title: theirTitle, content: '套餐怎么续', category: 'subscription' });

    const { page, context } = await adminPage('/admin/dashboard/', '数据总览');
    await page.getByRole('link', { name: '前往处理 →' }).click();
    await page.getByRole('heading', { name: '工单处理' }).waitFor();
    await page.getByText('处理全平台工单：各代理商的客户与平台直客提交的工单').waitFor();
    assert.match(new URL(page.url()).pathname, /^\/admin\/tickets\/?$/);
    // Every pending ticket of the platform is listed.
    const pending = await api(h, adminToken, 'GET', '/api/tickets?status=pending&page=1&pageSize=100');
    assert.ok(pending.total >= 2);
    await page.locator('.ant-select', { hasText: '全部状态' }).click();
    await page.locator('.ant-select-dropdown:visible .ant-select-item-option', { hasText: '待处理' }).click();
    await page.getByText(`共 ${pending.total} 条`).waitFor();

    const directRow = page.locator('tr.ant-table-row', { hasText: directTitle });
    const theirRow = page.locator('tr.ant-table-row', { hasText: theirTitle });
    await page.getByPlaceholder('搜索编号/标题/申请人').fill(direct.phone);
    await directRow.getByText('平台直客').waitFor();
    await page.getByPlaceholder('搜索编号/标题/申请人').fill(theirs.phone);
    await theirRow.getByText(agent.name).waitFor();
    await shot(page, 'admin-tickets.png');

    await page.getByPlaceholder('搜索编号/标题/申请人').fill(direct.phone);
    await directRow.getByRole('button', { name: /接\s*单/ }).click();
    await toast(page, '已接单，工单处理中').waitFor();
    // Accepted, it leaves the pending filter; all states show it again as being handled.
    await page.locator('.ant-select', { hasText: '待处理' }).click();
    await page.locator('.ant-select-dropdown:visible .ant-select-item-option', { hasText: '全部状态' }).click();
    await directRow.getByText('处理中').waitFor();
    await directRow.getByRole('button', { name: /查\s*看/ }).click();
    const drawer = page.locator('.ant-drawer-content');
    const box = drawer.getByPlaceholder('请输入回复内容...');
    await box.fill('已为您重置，请再试');
    await drawer.getByRole('button', { name: '发送回复' }).click();
    await toast(page, '回复成功').waitFor();
    await box.fill('客户密码已重置');
    await drawer.getByRole('button', { name: '添加内部备注' }).click();
    await toast(page, '内部备注已添加').waitFor();
    await drawer.getByTestId('ticket-response').filter({ hasText: '客户密码已重置' }).getByText('内部备注').waitFor();
    await drawer.getByRole('button', { name: /标记已解决/ }).click();
    await toast(page, '工单已标记为已解决').waitFor();
    await directRow.getByText('已解决').waitFor();
    const seen = await api(h, direct.token, 'GET', `/api/tickets/${ticket.id}`);
    assert.equal(seen.status, 'resolved');
    assert.deepEqual(seen.responses.map((r) => r.content), ['已为您重置，请再试']);
    await context.close();
  });
});

describe('settlement', () => {
  it('marks chosen entries settled or failed after a confirmation; the agent\'s figures follow and a marked entry is refused', async () => {
    const agent = await makeAgent('结算测试代理');
    // 1000.00 and 500.00 opening fees at 20%: commissions 200.00 and 100.00.
    const phones = [];
    for (const fee of [1000, 500]) {
      const phone = newPhone();
      phones.push(phone);
      await api(h, adminToken, 'POST', '/api/admin/customers', { name: `结算客户${fee}`, phone, agentId: agent.id, openingFee: fee });
    }
    const { body } = await signInAnswer(agent.phone, initialPassword, 'agent');
    const agentToken = body.data.token;
    const before = await api(h, agentToken, 'GET', '/api/agent/settlement/overview');
    assert.equal(before.balance, 0);
    assert.equal(before.pendingEarnings, 300);

    const { page, context } = await adminPage('/admin/earnings/', '收益管理');
    await page.getByText('勾选待结算记录后可标记结算结果').waitFor();
    const row = (text) => page.locator('tr.ant-table-row', { hasText: text });
    const commission = (fee) => row(`结算客户${fee}`).filter({ hasText: '分成结算' });
    await commission(1000).waitFor();
    await commission(1000).getByRole('checkbox').check();
    await commission(500).getByRole('checkbox').check();
    await page.getByText('已选 2 条，合计 ¥300.00').waitFor();
    await page.getByRole('button', { name: '标记已结算' }).click();
    const dialog = page.locator('.ant-modal-confirm');
    await dialog.getByText('将所选 2 条记录（合计 ¥300.00）标记为“已结算”？标记后不能更改。').waitFor();
    await shot(page, 'admin-settlement-confirm.png');
    await dialog.getByRole('button', { name: '确认标记' }).click();
    await toast(page, '已标记 2 条记录为“已结算”').waitFor();
    await commission(1000).getByText('已结算').waitFor();
    await commission(500).getByText('已结算').waitFor();
    assert.ok(await commission(1000).getByRole('checkbox').isDisabled());
    assert.equal(await commission(1000).getByRole('checkbox').isChecked(), false);
    await page.getByText('勾选待结算记录后可标记结算结果').waitFor();
    await shot(page, 'admin-settlement-marked.png');

    const after = await api(h, agentToken, 'GET', '/api/agent/settlement/overview');
    assert.equal(after.balance - before.balance, 300);
    assert.equal(after.pendingEarnings, 0);
    assert.equal(after.totalEarnings, before.totalEarnings);

    // The agent's own page shows the settled balance.
    const theirs = await h.newPage();
    await openPath(h, theirs.page, '/login/');
    await theirs.page.evaluate(({ token, user }) => {
      localStorage.setItem('token', token);
      localStorage.setItem('user', JSON.stringify({ ...user, status: 'active' }));
      localStorage.setItem('viewing_role', user.role);
    }, body.data);
    await openPath(h, theirs.page, '/agent/settlement/');
    await theirs.page.getByTestId('figure-账户余额（元）').getByText('300.00').waitFor();
    await theirs.page.getByTestId('figure-待结算（元）').getByText('0.00').waitFor();
    await theirs.context.close();

    // A second mark of a marked entry is refused with its text.
    const records = await api(h, agentToken, 'GET', '/api/agent/settlement/records?page=1&pageSize=20');
    const settled = records.list.find((r) => r.type === 'commission');
    const again = await fetch(`${h.platformOrigin}/api/admin/earnings/mark`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${adminToken}` },
      body: JSON.stringify({ ids: [settled.id], status: 'failed' }),
    });
    assert.equal(again.status, 409);
    assert.equal((await again.json()).message, `记录 #${settled.id} 已标记为“已结算”，不能重复标记`);
    await context.close();
  });
});

describe('customer list', () => {
  it('pages through every customer: the table counts them all and its last page holds the last ones', async () => {
    const total0 = (await api(h, adminToken, 'GET', '/api/admin/customers?page=1&pageSize=10')).total;
    // Enough customers for more than 50, so a list that stops at 50 shows.
    for (let i = total0; i < 55; i++) await api(h, adminToken, 'POST', '/api/admin/customers', { name: `分页客户${i}`, phone: newPhone() });
    const { total, list: firstPage } = await api(h, adminToken, 'GET', '/api/admin/customers?page=1&pageSize=10');
    assert.ok(total > 50);
    const lastPage = Math.ceil(total / 10);
    const { list: last } = await api(h, adminToken, 'GET', `/api/admin/customers?page=${lastPage}&pageSize=10`);

    const { page, context } = await adminPage('/admin/tenants/', '客户管理');
    await page.getByText(`共 ${total} 条`).waitFor();
    await page.locator('tr.ant-table-row', { hasText: firstPage[0].phone }).waitFor();
    await page.locator('.ant-pagination').getByTitle(String(lastPage), { exact: true }).click();
    await page.locator('tr.ant-table-row', { hasText: last.at(-1).phone }).waitFor();
    assert.equal(await page.locator('tr.ant-table-row').count(), last.length);
    await context.close();
  });

  it('freezing a customer asks first: cancelled, nothing changes; confirmed, the customer is frozen', async () => {
    const customer = await customerOf('冻结确认客户');
    const { page, context } = await adminPage('/admin/tenants/', '客户管理');
    const row = await searchRow(page, '搜索姓名或手机号', customer.phone);
    const confirm = page.locator('.ant-popover', { hasText: '冻结 冻结确认客户？' });
    await row.getByRole('button', { name: '冻结', exact: true }).click();
    await confirm.getByText('冻结后该客户立即退出登录，解冻前无法登录').waitFor();
    await shot(page, 'admin-tenants-freeze-confirm.png');
    await confirm.getByRole('button', { name: '取消' }).click();
    await confirm.waitFor({ state: 'hidden' });
    assert.equal((await fetch(`${h.platformOrigin}/api/auth/me`, { headers: { Authorization: `Bearer ${customer.token}` } })).status, 200);
    await row.getByRole('button', { name: '冻结', exact: true }).click();
    await confirm.getByRole('button', { name: '确认冻结' }).click();
    await toast(page, '冻结确认客户 已冻结').waitFor();
    await row.getByRole('button', { name: '解冻', exact: true }).waitFor();
    assert.equal((await fetch(`${h.platformOrigin}/api/auth/me`, { headers: { Authorization: `Bearer ${customer.token}` } })).status, 401);
    await context.close();
  });
});
