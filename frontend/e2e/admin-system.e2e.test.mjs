// The administrator's system pages against the real platform: AI service providers (with a
// loopback stand-in as the provider they point at), announcements reaching the right
// tickers, the operation log, app versions, the support code and the API statistics.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import path from 'node:path';
import { startHarness } from './harness.mjs';
import { api, apiLogin, openPath, PNG_DATA, until, useSession } from './session.mjs';

// The stand-in answers OpenAI-style chat completions on any path and keeps the key each call carried.
const provider = { calls: [] };

function startProvider() {
  const server = http.createServer((req, res) => {
    let text = '';
    req.on('data', (c) => (text += c));
    req.on('end', () => {
      provider.calls.push({ path: req.url, authorization: req.headers.authorization ?? '' });
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(
        JSON.stringify({
          choices: [{ message: { role: 'assistant', content: '替身答复' } }],
          usage: { prompt_tokens: 10, completion_tokens: 20, total_tokens: 30 },
        }),
      );
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let h;
let stand;
let admin;
before(async () => {
  stand = await startProvider();
  // Base addresses on loopback are taken only on a configured provider origin.
  h = await startHarness({ providerOrigin: `http://127.0.0.1:${stand.address().port}` });
  admin = await apiLogin(h, 'admin');
});
after(async () => {
  await h?.stop();
  await new Promise((r) => stand?.close(r));
});

const toast = (page, text) => page.locator('.ant-message-notice-content', { hasText: text });
const shot = async (page, name) => {
  if (process.env.LUMORA_SCREENSHOT_DIR) await page.screenshot({ path: path.join(process.env.LUMORA_SCREENSHOT_DIR, name), fullPage: true });
};

// Names and numbers unique to this run, so a test never meets another's rows.
let serial = 0;
const unique = (prefix) => `${prefix}${process.pid % 1000}-${++serial}`;
const newPhone = () => `1391${String(process.pid % 1000).padStart(3, '0')}${String(++serial).padStart(4, '0')}`;

async function adminPage(pathname, heading) {
  const session = await h.newPage();
  await useSession(h, session.page, 'admin');
  await openPath(h, session.page, pathname);
  await session.page.getByRole('heading', { name: heading, exact: true }).waitFor();
  return session;
}

/** A form field of a dialog by its label. */
const field = (dialog, label) => dialog.locator('.ant-form-item').filter({ has: dialog.page().locator(`label[title="${label}"]`) });

/** Chooses an option of a select until it shows as chosen and its list has closed. */
async function choose(page, select, text, search) {
  const chosen = select.locator('.ant-select-selection-item', { hasText: text });
  const open = page.locator('.ant-select-dropdown:not(.ant-select-dropdown-hidden)');
  for (let attempt = 0; attempt < 3 && (await chosen.count()) === 0; attempt++) {
    if ((await open.count()) === 0) await select.click();
    if (search) await select.locator('input').fill(search);
    await open.locator('.ant-select-item-option', { hasText: text }).first().click();
    await chosen.waitFor({ timeout: 5000 }).catch(() => {});
  }
  await chosen.waitFor();
  await open.first().waitFor({ state: 'hidden' });
}

/** A customer of no agent, opened by the administrator, signed in; they hold no key of their own. */
async function keylessCustomer() {
  const phone = newPhone();
  await api(h, admin.token, 'POST', '/api/admin/customers', { phone, name: unique('平台调用客户') });
  const { initialPassword } = await api(h, admin.token, 'GET', '/api/auth/initial-password');
  const res = await fetch(`${h.platformOrigin}/api/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ phone, password: initialPassword, loginType: 'user' }),
  });
  const body = await res.json();
  assert.ok(body?.data?.token, `customer sign-in: ${JSON.stringify(body)}`);
  return body.data.token;
}

describe('AI service providers', () => {
  it('a provider edited without typing a key keeps its key: a platform call still reaches the stand-in with it', async (t) => {
    const { page, context } = await adminPage('/admin/api-providers/', 'API 服务商');
    t.after(() => context.close());
    const name = unique('替身服务商');
    const key = `sk-e2e-${unique('key')}`;
    const baseUrl = `http://127.0.0.1:${stand.address().port}/v1`;

    await page.getByRole('button', { name: /新增服务商/ }).click();
    let dialog = page.getByRole('dialog', { name: '新增服务商' });
    await dialog.getByRole('button', { name: /保\s*存/ }).click();
    await dialog.getByText('请输入服务商名称').waitFor();
    await field(dialog, '服务商名称').locator('input').fill(name);
    await choose(page, field(dialog, '类型编码').locator('.ant-select'), '（openai）', 'openai');
    await field(dialog, 'API Base URL').locator('input').fill(baseUrl);
    await field(dialog, 'API Key（留空表示不修改）').locator('input').fill(key);
    await field(dialog, '设为默认').getByText('是', { exact: true }).click();
    await field(dialog, '优先级（数字越小越靠前）').locator('input').fill('1');
    await dialog.getByRole('button', { name: /保\s*存/ }).click();
    await toast(page, '创建成功').waitFor();
    await dialog.waitFor({ state: 'hidden' });

    // The page's own search finds it by type label, ignoring case.
    await page.getByPlaceholder('搜索名称/类型').fill('gpt-4O');
    const row = page.locator('tr.ant-table-row', { hasText: name });
    await row.getByText('已配置').waitFor();
    await row.getByText('openai', { exact: true }).waitFor();
    await page.getByPlaceholder('搜索名称/类型').fill(name);
    await until('the search to leave only this provider', async () => (await page.locator('tr.ant-table-row').count()) === 1);

    // Editing: the key field starts empty, and a save without one leaves the key as it was.
    await row.getByRole('button', { name: /编\s*辑/ }).click();
    dialog = page.getByRole('dialog', { name: '编辑服务商' });
    const keyInput = field(dialog, 'API Key（留空表示不修改）').locator('input');
    await dialog.getByText('出于安全考虑，输入框留空则不修改原 Key').waitFor();
    assert.equal(await keyInput.inputValue(), '');
    await field(dialog, '备注').locator('textarea').fill('编辑时未填写 Key');
    await dialog.getByRole('button', { name: /保\s*存/ }).click();
    await toast(page, '更新成功').waitFor();
    await row.getByText('已配置').waitFor();
    await page.getByPlaceholder('搜索名称/类型').fill('');
    await until('the whole list back', async () => (await page.locator('tr.ant-table-row').count()) > 1);
    await shot(page, 'admin-api-providers.png');

    // No answer carries the key.
    const listed = await fetch(`${h.platformOrigin}/api/admin/api-providers/providers`, {
      headers: { Authorization: `Bearer ${admin.token}` },
    }).then((r) => r.text());
    assert.ok(listed.includes(name) && !listed.includes(key), 'the provider list names the provider but never its key');

    // A customer without a key of their own: the platform calls the registry's provider with the stored key.
    const customer = await keylessCustomer();
    const before = provider.calls.length;
    const answer = await api(h, customer, 'POST', '/api/ai-chat/chat', {
      messages: [{ role: 'user', content: '你好' }],
      modelKey: 'auto',
      stream: false,
    });
    assert.equal(answer.message, '替身答复');
    const calls = provider.calls.slice(before);
    assert.ok(calls.length >= 1, 'the stand-in was called');
    assert.equal(calls.at(-1).authorization, `Bearer ${key}`);
  });
});

describe('announcements', () => {
  it('an announcement published to agents shows in the agent ticker and not in a customer ticker; withdrawing it makes it a draft', async (t) => {
    const { page, context } = await adminPage('/admin/announcement/', '系统公告');
    t.after(() => context.close());
    const title = unique('代理商专属公告');

    await page.getByRole('button', { name: /发布公告/ }).click();
    const dialog = page.getByRole('dialog', { name: '发布公告' });
    await dialog.getByRole('button', { name: /保\s*存/ }).click();
    await dialog.getByText('请输入标题').waitFor();
    await dialog.getByText('请输入内容').waitFor();
    await field(dialog, '公告标题').locator('input').fill(title);
    await choose(page, field(dialog, '目标').locator('.ant-select'), '仅代理商');
    await choose(page, field(dialog, '状态').locator('.ant-select'), '立即发布');
    await field(dialog, '公告内容').locator('textarea').fill('本公告只发给代理商');
    await dialog.getByRole('button', { name: /保\s*存/ }).click();
    await toast(page, '创建成功').waitFor();
    const row = page.locator('tr.ant-table-row', { hasText: title });
    await row.getByText('已发布').waitFor();
    await row.getByText('代理商', { exact: true }).waitFor();
    await shot(page, 'admin-announcement.png');

    // The agent's ticker carries it.
    const agent = await h.newPage();
    t.after(() => agent.context.close());
    await useSession(h, agent.page, 'agent');
    await openPath(h, agent.page, '/agent/dashboard/');
    await agent.page.getByTestId('announcement-ticker').getByText(title).first().waitFor();

    // A customer's ticker is loaded, and it does not.
    const customer = await h.newPage();
    t.after(() => customer.context.close());
    await useSession(h, customer.page, 'demo');
    const loaded = customer.page.waitForResponse((r) => r.url().includes('/api/announcements?') && r.ok());
    await openPath(h, customer.page, '/customer/dashboard/');
    const seen = await (await loaded).json();
    assert.ok(!JSON.stringify(seen).includes(title), 'the customer is not sent the agents’ announcement');
    await customer.page.getByRole('heading', { name: /^数据总览/ }).waitFor();
    assert.equal(await customer.page.getByText(title).count(), 0);

    // Withdrawn, it is a draft again.
    await row.getByRole('switch').click();
    await toast(page, '已撤回为草稿').waitFor();
    await row.getByText('草稿', { exact: true }).waitFor();
  });
});

describe('operation log', () => {
  it("lists the administrator's provider and announcement changes under the administrator's name", async (t) => {
    // This test makes its own changes through the platform, then reads them on the page.
    const providerName = unique('日志服务商');
    await api(h, admin.token, 'POST', '/api/admin/api-providers/providers', {
      name: providerName,
      type: 'deepseek',
      baseUrl: `http://127.0.0.1:${stand.address().port}/v1`,
      apiKey: 'sk-log',
      enabled: false,
      clientVisible: false,
      isDefault: false,
      priority: 100,
      remark: '',
    });
    const announcementTitle = unique('日志公告');
    await api(h, admin.token, 'POST', '/api/admin/announcements/create', {
      title: announcementTitle,
      content: '日志测试',
      type: 'info',
      target: 'all',
      status: 'draft',
    });

    const { page, context } = await adminPage('/admin/logs/', '操作日志');
    t.after(() => context.close());
    await page.getByText('总操作日志').waitFor();
    for (const target of [providerName, announcementTitle]) {
      await page.getByPlaceholder('搜索关键词').fill(target);
      await page.getByPlaceholder('搜索关键词').press('Enter');
      const row = page.locator('tr.ant-table-row', { hasText: target });
      await row.first().waitFor();
      await row.first().getByText(admin.user.name, { exact: true }).waitFor();
      const tag = row.first().locator('.ant-tag');
      assert.match(await tag.getAttribute('class'), /ant-tag-green/, 'a creation is tagged green');
    }
    await page.getByPlaceholder('搜索关键词').fill('');
    await page.getByPlaceholder('搜索关键词').press('Enter');
    await page.locator('tr.ant-table-row').first().waitFor();
    await shot(page, 'admin-logs.png');
  });
});

describe('support code', () => {
  it('refuses a file that is not an image with its text, and shows an uploaded code in the card and the preview', async (t) => {
    const { page, context } = await adminPage('/admin/support/', '客服中心配置');
    t.after(() => context.close());
    await page.getByText('客户和代理商在“客服中心”页面将看到以下效果：').waitFor();
    const input = page.locator('input[type="file"]');
    await input.setInputFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('not a picture') });
    await toast(page, '请上传图片文件').waitFor();

    const png = Buffer.from(PNG_DATA.replace(/^data:image\/png;base64,/, ''), 'base64');
    await input.setInputFiles({ name: 'code.png', mimeType: 'image/png', buffer: png });
    await toast(page, '企业微信二维码已更新').waitFor();
    await page.getByText('二维码已配置').waitFor();
    await page.getByRole('button', { name: /更换二维码/ }).waitFor();
    await page.getByTestId('support-preview').locator('img').waitFor();
    await shot(page, 'admin-support.png');
  });
});

describe('app versions', () => {
  it('a version added in the dialog is listed with its platform and forced-update flag', async (t) => {
    const { page, context } = await adminPage('/admin/version/', '版本管理');
    t.after(() => context.close());
    const versionName = `9.${process.pid % 100}.${++serial}`;
    await page.getByRole('button', { name: /新增版本/ }).click();
    const dialog = page.getByRole('dialog', { name: '新增版本' });
    await choose(page, field(dialog, '平台').locator('.ant-select'), 'iOS');
    await field(dialog, '版本号').locator('input').fill(versionName);
    await field(dialog, '版本Code').locator('input').fill(String(900 + serial));
    await field(dialog, '下载链接').locator('input').fill('https://apps.example.com/lumora');
    await field(dialog, '强制更新').getByRole('switch').click();
    await field(dialog, '更新内容').locator('textarea').fill('端到端测试版本');
    await dialog.getByRole('button', { name: /保\s*存/ }).click();
    await toast(page, '创建成功').waitFor();
    const row = page.locator('tr.ant-table-row', { hasText: versionName });
    await row.getByText('iOS', { exact: true }).waitFor();
    await row.getByText('是', { exact: true }).waitFor();
    await shot(page, 'admin-version.png');

    await row.getByRole('button', { name: /删\s*除/ }).click();
    await page.getByRole('button', { name: /删\s*除/ }).last().click();
    await toast(page, '删除成功').waitFor();
    await row.waitFor({ state: 'detached' });
  });
});

describe('API statistics', () => {
  it("shows the platform's own figures, trend, provider costs and model table", async (t) => {
    const usage = await api(h, admin.token, 'GET', '/api/admin/api-providers/usage');
    assert.ok(usage.usage.length > 0, 'the demo platform has recorded AI calls');
    const { page, context } = await adminPage('/admin/api-stats/', 'API 使用统计');
    t.after(() => context.close());
    await page.getByText('调用趋势（近7天）').waitFor();
    await page.getByText('服务商费用分布').waitFor();
    await page.getByText('模型调用详情').waitFor();
    const figure = (title) => page.locator('.ant-card', { hasText: title }).first();
    await figure('总调用次数').getByText(Number(usage.stats.totalCalls).toLocaleString('zh-CN'), { exact: true }).waitFor();
    await figure('总 Tokens').getByText(Number(usage.stats.totalTokens).toLocaleString('zh-CN'), { exact: true }).waitFor();
    await figure('总费用').getByText(`¥${Number(usage.stats.totalCost).toFixed(2)}`, { exact: true }).waitFor();
    const top = usage.usage[0];
    await page.locator('tr.ant-table-row', { hasText: top.modelName }).first().getByText(top.provider).first().waitFor();
    await page.getByText(usage.providerData[0].provider ?? usage.providerData[0].name).first().waitFor();
    await shot(page, 'admin-api-stats.png');
  });
});

describe('figure rows', () => {
  // Figures counted from a list that could not be read would read as zeros: the page says the
  // list failed and shows no figures, and shows them once the list is read again.
  const pages = [
    { path: '/admin/announcement/', heading: '系统公告', list: /\/api\/admin\/announcements/, error: '公告列表加载失败', figure: '公告总数' },
    { path: '/admin/version/', heading: '版本管理', list: /\/api\/version\/versions/, error: '版本列表加载失败', figure: '版本总数' },
    { path: '/admin/api-providers/', heading: 'API 服务商', list: /\/api\/admin\/api-providers\/providers/, error: '服务商列表加载失败', figure: '服务商总数' },
  ];
  for (const p of pages) {
    it(`${p.heading}: a failed list shows its error instead of figures`, async (t) => {
      const session = await h.newPage();
      t.after(() => session.context.close());
      const { page } = session;
      await useSession(h, page, 'admin');
      const refuse = (route) => route.fulfill({ status: 500, contentType: 'application/json', body: '{}' });
      await page.route(p.list, refuse);
      await openPath(h, page, p.path);
      await page.getByRole('heading', { name: p.heading, exact: true }).waitFor();
      await page.getByText(p.error).waitFor();
      assert.equal(await page.getByText(p.figure, { exact: true }).count(), 0, `${p.figure} shown over a failed list`);
      await page.unroute(p.list, refuse);
      await page.getByRole('button', { name: '重试' }).click();
      await page.getByTestId(`figure-${p.figure}`).waitFor();
      assert.equal(await page.getByText(p.error).count(), 0);
    });
  }
});
