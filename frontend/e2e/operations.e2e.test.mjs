// The customers' operations pages as they are used, against the real platform: pasted share text,
// follow-up states and the conversion rate, platform-account figures and their loading state,
// the comment quota held by the hourly limit, how acquisition leads arrive, what automatic
// recruitment lacks, feature-off pages, the QR warning without a public origin, and the area
// doors when the role and the viewing role differ.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { startHarness } from './harness.mjs';
import { api, apiLogin, openOwnCustomer, openPath, useSession } from './session.mjs';

const LOCAL_ONLY = '未设置公网地址，二维码仅可在本机打开，请联系运营方配置';

let h;
let agent;
before(async () => {
  // No public origin: the platform answers on loopback only, as `make run` starts it.
  h = await startHarness({ env: { LUMORA_COMMENT_LIMITS: 'douyin=1/5,kuaishou=10/60,xiaohongshu=6/40', LUMORA_LEADS_TICK_SECONDS: '3600' } });
  agent = await apiLogin(h, 'agent');
});
after(async () => {
  await h?.stop();
});

const toast = (page, text) => page.locator('.ant-message-notice-content', { hasText: text });

async function shot(page, name) {
  if (process.env.LUMORA_SCREENSHOT_DIR) await page.screenshot({ path: path.join(process.env.LUMORA_SCREENSHOT_DIR, name), fullPage: true });
}

/** A customer of its own for one test, opened by the demo agent, with `off` features switched off. */
const newCustomer = (off = []) =>
  openOwnCustomer(h, agent.token, { phonePrefix: '139', namePrefix: '运营客户', password: 'Ops-e2e-Pass1', off });

/** Stores `session` in the page as the sign-in page would, with the viewing role given. */
async function storeSession(page, session, viewingRole = session.user.role) {
  await openPath(h, page, '/login/');
  await page.evaluate(
    ({ token, user, viewingRole }) => {
      localStorage.setItem('token', token);
      localStorage.setItem('user', JSON.stringify({ ...user, status: 'active' }));
      localStorage.setItem('viewing_role', viewingRole);
    },
    { ...session, viewingRole },
  );
}

async function bindDemoAccount(token, platform) {
  const session = await api(h, token, 'POST', '/api/social/session/create', { platform });
  assert.ok((await fetch(session.authUrl)).ok);
  const state = await api(h, token, 'GET', `/api/social/session/${session.sessionId}/status`);
  assert.equal(state.status, 'success', JSON.stringify(state));
}

describe('forwarding codes from pasted share text', () => {
  const pasted = [
    ['抖音', '7.89 复制打开抖音，看看【小店的作品】新品上市 # 好物 https://v.douyin.com/iRNBho6u/ Pdl:/ 03/11', 'https://v.douyin.com/iRNBho6u/'],
    ['快手', '3.07 复制打开快手看看 https://v.kuaishou.com/x 好看的视频', 'https://v.kuaishou.com/x'],
    ['小红书', '新品开箱 发布了一篇小红书笔记，快来看吧！ 😆 Tz8kP3 😆 http://xhslink.com/a/Tz8kP3，复制本条信息，打开【小红书】App查看精彩内容！', 'http://xhslink.com/a/Tz8kP3'],
    ['视频号', '我在视频号看到一个视频，快来看看 https://weixin.qq.com/sph/A1b2C3', 'https://weixin.qq.com/sph/A1b2C3'],
  ];

  it('each platform\'s share text makes a code whose short link leads to the address inside it', async () => {
    const { page, context } = await h.newPage();
    const me = await newCustomer();
    await storeSession(page, me);
    await openPath(h, page, '/customer/share/code/');
    await page.getByRole('heading', { name: '平台转发二维码' }).waitFor();
    for (const [platform, text, taken] of pasted) {
      const title = `粘贴-${platform}`;
      await page.getByRole('button', { name: '创建转发二维码' }).click();
      const dialog = page.getByRole('dialog', { name: '创建转发二维码' });
      await dialog.getByLabel('视频标题').fill(title);
      await dialog.locator('.ant-select').click();
      await page.locator('.ant-select-dropdown:visible .ant-select-item-option', { hasText: platform }).click();
      await dialog.getByLabel('平台转发链接').fill(text);
      assert.equal(await dialog.getByTestId('taken-link').textContent(), `将使用链接：${taken}`);
      if (platform === '快手') await shot(page, 'share-code-pasted.png');
      await dialog.getByRole('button', { name: '创建' }).click();
      await toast(page, '转发二维码创建成功').last().waitFor();
      await dialog.waitFor({ state: 'hidden' });
      await page.locator('.ant-table-row', { hasText: title }).waitFor();
    }
    const codes = await api(h, me.token, 'GET', '/api/share/codes');
    for (const [platform, , taken] of pasted) {
      const code = codes.list.find((c) => c.title === `粘贴-${platform}`);
      assert.equal(code.videoUrl, taken);
      const scanned = await fetch(code.qrContent, { redirect: 'manual' });
      assert.equal(scanned.status, 302, platform);
      assert.equal(scanned.headers.get('location'), taken);
    }

    // The viewer says the short link opens only here while no public origin is set.
    await page.getByRole('button', { name: '查看二维码 粘贴-快手' }).click();
    const viewer = page.getByRole('dialog', { name: '转发二维码' });
    await viewer.getByText(LOCAL_ONLY).waitFor();
    await context.close();
  });

  it('text without an address is named in the dialog and refused with the server\'s text', async () => {
    const { page, context } = await h.newPage();
    await storeSession(page, await newCustomer());
    await openPath(h, page, '/customer/share/code/');
    await page.getByRole('button', { name: '创建转发二维码' }).click();
    const dialog = page.getByRole('dialog', { name: '创建转发二维码' });
    await dialog.getByLabel('视频标题').fill('没有链接');
    await dialog.getByLabel('平台转发链接').fill('复制打开抖音 v.douyin.com/abc 看看');
    await dialog.getByText('未找到以 http:// 或 https:// 开头的链接').waitFor();
    await dialog.getByRole('button', { name: '创建' }).click();
    await toast(page, '平台转发链接必须是以 http:// 或 https:// 开头的网址').waitFor();
    await context.close();
  });
});

describe('share tracking', () => {
  it('a record set to 已转化 on the tracking page changes the board\'s conversion rate', async () => {
    const { page, context } = await h.newPage();
    const me = await newCustomer();
    const code = await api(h, me.token, 'POST', '/api/share/codes', { title: '转化测试', videoUrl: 'https://v.kuaishou.com/conv', platforms: ['kuaishou'] });
    // Two visitors: one of two converted is 50 %.
    for (let i = 0; i < 2; i++) {
      const r = await fetch(code.qrContent, { redirect: 'manual', headers: { Cookie: `lumora_visitor=${String(i).repeat(32)}` } });
      assert.equal(r.status, 302);
    }
    await storeSession(page, me);
    await openPath(h, page, '/customer/share/board/');
    await page.getByTestId('figure-转化率').getByText('0%', { exact: true }).waitFor();

    await openPath(h, page, '/customer/share/track/');
    await page.getByRole('heading', { name: '分享追踪' }).waitFor();
    const rows = page.locator('.ant-table-row', { hasText: '转化测试' });
    await rows.nth(1).waitFor();
    await rows.first().getByText('快手').waitFor();
    // The code as the row shows it finds its records.
    const shown = (await rows.first().locator('code').textContent()).trim();
    assert.equal(shown, code.id.slice(0, 8));
    await page.getByPlaceholder('搜索访客姓名/手机号/分享码').fill(shown);
    assert.equal(await rows.count(), 2);

    await rows.first().locator('.ant-select').click();
    await page.locator('.ant-select-dropdown:visible .ant-select-item-option', { hasText: '已转化' }).click();
    await toast(page, '跟进状态已更新').waitFor();
    await rows.first().locator('.ant-tag', { hasText: '已转化' }).waitFor();

    await openPath(h, page, '/customer/share/board/');
    await page.getByTestId('figure-转化率').getByText('50%', { exact: true }).waitFor();
    const board = await api(h, me.token, 'GET', '/api/share/dashboard?period=week');
    assert.equal(board.conversionRate, 50);
    await context.close();
  });
});

describe('share tracking pages', () => {
  it('the tracking list comes a page at a time: the count is the server\'s, older records are a page away and "查询" searches them all', async () => {
    const { page, context } = await h.newPage();
    const me = await newCustomer();
    const older = await api(h, me.token, 'POST', '/api/share/codes', { title: '早期推广', videoUrl: 'https://v.kuaishou.com/older', platforms: ['kuaishou'] });
    const newer = await api(h, me.token, 'POST', '/api/share/codes', { title: '近期推广', videoUrl: 'https://v.kuaishou.com/newer', platforms: ['kuaishou'] });
    // Two older visits, then eleven newer ones: the older ones are on the second page.
    const visit = async (code, i) => {
      const r = await fetch(code.qrContent, { redirect: 'manual', headers: { Cookie: `lumora_visitor=${(i + 1).toString(16).repeat(32).slice(0, 32)}` } });
      assert.equal(r.status, 302);
    };
    for (let i = 0; i < 2; i++) await visit(older, i);
    for (let i = 2; i < 13; i++) await visit(newer, i);

    await storeSession(page, me);
    await openPath(h, page, '/customer/share/track/');
    await page.getByRole('heading', { name: '分享追踪' }).waitFor();
    await page.getByText('共 13 条').waitFor();
    const rows = page.locator('.ant-table-row');
    await rows.nth(9).waitFor();
    assert.equal(await rows.count(), 10);
    assert.equal(await page.locator('.ant-table-row', { hasText: '早期推广' }).count(), 0);
    await shot(page, 'share-track-page1.png');

    await page.locator('.ant-pagination-item-2').click();
    await page.locator('.ant-table-row', { hasText: '早期推广' }).nth(1).waitFor();
    await page.waitForURL(/page=2/);
    assert.equal(await rows.count(), 3);

    // Back on the first page, the search asks the server, which finds the older records.
    await page.locator('.ant-pagination-item-1').click();
    await page.locator('.ant-table-row', { hasText: '近期推广' }).nth(9).waitFor();
    await page.getByPlaceholder('搜索访客姓名/手机号/分享码').fill('早期');
    await page.getByRole('button', { name: /查\s*询/ }).click();
    await page.getByText('共 2 条').waitFor();
    await page.locator('.ant-table-row', { hasText: '早期推广' }).nth(1).waitFor();
    assert.equal(await rows.count(), 2);

    // A search that finds nothing says so.
    await page.getByPlaceholder('搜索访客姓名/手机号/分享码').fill('没有这个');
    await page.getByRole('button', { name: /查\s*询/ }).click();
    await page.getByText('暂无追踪数据').waitFor();
    await shot(page, 'share-track-empty.png');
    await context.close();
  });

  it('a failed load of the tracking list says so and offers to try again', async () => {
    const { page, context } = await h.newPage();
    const me = await newCustomer();
    await storeSession(page, me);
    let failing = true;
    await page.route('**/api/share/records**', (route) => (failing ? route.fulfill({ status: 500, contentType: 'application/json', body: JSON.stringify({ code: 500, success: false, message: '服务器错误，请稍后重试' }) }) : route.continue()));
    await openPath(h, page, '/customer/share/track/');
    await page.getByRole('heading', { name: '分享追踪' }).waitFor();
    const alert = page.getByRole('alert').filter({ hasText: '分享追踪记录加载失败' });
    await alert.waitFor();
    await page.getByText('追踪记录未能加载').waitFor();
    assert.equal(await page.getByText('暂无追踪数据').count(), 0, 'a failed load is not an empty list');
    await shot(page, 'share-track-error.png');
    failing = false;
    await alert.getByRole('button', { name: /重\s*试/ }).click();
    await alert.waitFor({ state: 'detached' });
    await page.getByText('暂无追踪数据').waitFor();
    await context.close();
  });
});

describe('platform accounts', () => {
  it('figures count the accounts the table shows, and the cards wait for them before offering an authorisation', async () => {
    const { page, context } = await h.newPage();
    const me = await newCustomer();
    await bindDemoAccount(me.token, 'douyin');
    await bindDemoAccount(me.token, 'bosszhipin');
    await storeSession(page, me);

    // Hold the account list until the loading state has been read.
    let release;
    const held = new Promise((r) => (release = r));
    await page.route('**/api/social/accounts**', async (route) => {
      await held;
      await route.continue();
    });
    await openPath(h, page, '/customer/acquisition/accounts/');
    await page.getByRole('heading', { name: '平台账号授权' }).waitFor();
    await page.getByTestId('platform-douyin-loading').getByText('正在加载账号…').waitFor();
    assert.equal(await page.getByText('未授权').count(), 0);
    assert.equal(await page.getByRole('button', { name: '立即授权' }).count(), 0);
    release();

    const douyin = page.getByTestId('platform-douyin');
    await douyin.getByText('已授权 1 个账号').waitFor();
    await page.getByText('已绑定账号（1）').waitFor();
    await page.getByTestId('figure-账号总数').getByText('1', { exact: true }).waitFor();
    await page.getByTestId('figure-已授权账号').getByText('1', { exact: true }).waitFor();
    // The job-platform account is counted on its own page only.
    const stats = await api(h, me.token, 'GET', '/api/social/accounts/stats');
    assert.equal(stats.total, 2);
    await page.getByTestId('platform-kuaishou').getByRole('button', { name: '立即授权' }).waitFor();
    await shot(page, 'acquisition-accounts.png');

    // The authorisation dialog says the code opens only on this computer.
    await page.getByTestId('platform-kuaishou').getByRole('button', { name: '立即授权' }).click();
    const dialog = page.locator('.ant-modal-content', { hasText: '扫码登录快手' });
    await dialog.getByText(LOCAL_ONLY).waitFor();
    await dialog.getByRole('button', { name: '取消授权' }).click();
    await context.close();
  });
});

describe('comment quota', () => {
  it('names the hourly limit and the next possible send instead of the day\'s remainder', async () => {
    const { page, context } = await h.newPage();
    const me = await newCustomer();
    await bindDemoAccount(me.token, 'douyin');
    // The one send an hour that douyin allows here.
    const sent = await api(h, me.token, 'POST', '/api/comment-delivery/send', { platform: 'douyin', targetUrl: 'https://www.douyin.com/video/ops-1' });
    assert.equal(sent.code ?? 0, 0, JSON.stringify(sent));
    const quota = await api(h, me.token, 'GET', '/api/comment-delivery/quota?platform=douyin');
    assert.equal(quota.sendable, false);
    assert.equal(quota.remaining, 4);

    await storeSession(page, me);
    await openPath(h, page, '/customer/acquisition/comment/');
    await page.getByRole('heading', { name: '跟评中心' }).waitFor();
    const sendCard = page.locator('.ant-card', { has: page.getByText('发送智能跟评', { exact: true }) });
    await sendCard.locator('.ant-select').first().click();
    await page.locator('.ant-select-dropdown:visible .ant-select-item-option', { hasText: '抖音' }).click();
    const card = page.getByTestId('quota-card');
    await card.getByText('当前平台今日已发 1 / 5 条').waitFor();
    const blocked = await card.getByTestId('quota-blocked').textContent();
    assert.match(blocked, /^当前无法发送：账号均已达每小时发送上限（每个账号每小时最多 1 条），最早 \d{2}:\d{2} 可再发送$/);
    assert.equal(await card.getByText('剩余 4 条').count(), 0);
    await shot(page, 'comment-quota.png');
    await context.close();
  });
});

describe('acquisition tasks and automatic recruitment', () => {
  it('a running task says how its leads arrive', async () => {
    const { page, context } = await h.newPage();
    const me = await newCustomer();
    const task = await api(h, me.token, 'POST', '/api/acquisition/tasks', { title: '节奏说明任务', channel: 'douyin', targetCount: 50 });
    await api(h, me.token, 'PUT', `/api/acquisition/tasks/${task.id}/start`);
    await storeSession(page, me);
    await openPath(h, page, '/customer/acquisition/task/');
    await page.getByRole('heading', { name: '获客任务' }).waitFor();
    const row = page.locator('.ant-table-row', { hasText: '节奏说明任务' });
    await row.getByText('约每 10 分钟 1 条').waitFor();
    await page.getByText('启动后系统按采集间隔自动获取线索（约每 10 分钟 1 条），直到达到目标数；暂停的任务不再获客。').waitFor();
    await context.close();
  });

  it('states what the automation lacks, and platforms without a connector cannot be chosen', async () => {
    const { page, context } = await h.newPage();
    const me = await newCustomer();
    await storeSession(page, me);
    await openPath(h, page, '/customer/recruitment/auto/');
    await page.getByRole('heading', { name: '自动招聘' }).waitFor();
    await page
      .getByTestId('automation-state')
      .getByText('全自动化未启用：尚无启用状态的搜索配置；尚未授权招聘平台账号（BOSS直聘 / 智联招聘）。完成后系统每 30 分钟自动执行真实搜索。')
      .waitFor();
    assert.equal(await page.getByText(/^全自动化已启用/).count(), 0);
    await shot(page, 'recruitment-auto-missing.png');

    await page.getByRole('button', { name: '新建搜索配置' }).first().click();
    const dialog = page.getByRole('dialog', { name: '新建搜索配置' });
    await dialog.getByLabel('搜索平台').click();
    const option = page.locator('.ant-select-dropdown:visible .ant-select-item-option', { hasText: '前程无忧（暂未接入）' });
    await option.waitFor();
    assert.match(await option.getAttribute('class'), /ant-select-item-option-disabled/);
    await page.keyboard.press('Escape');
    await dialog.getByRole('button', { name: /取\s*消/ }).click();

    // With a configuration and an authorised account the automation is on.
    await api(h, me.token, 'POST', '/api/recruitment/search-config', { keywords: '前端', platform: 'zhilian' });
    await bindDemoAccount(me.token, 'zhilian');
    await openPath(h, page, '/customer/recruitment/auto/');
    await page.getByTestId('automation-state').getByText(/^全自动化已启用/).waitFor();
    await context.close();
  });
});

describe('feature-off pages', () => {
  it('say the feature is off in the gate\'s words', async () => {
    const { page, context } = await h.newPage();
    const me = await newCustomer(['referral', 'recruit', 'factory']);
    await storeSession(page, me);
    const cases = [
      ['/customer/share/board/', '分享看板', '您的账号未开通「推荐分享」功能，请联系您的代理商开通', '数据获取失败，请稍后重试'],
      ['/customer/recruitment/', '招聘看板', '您的账号未开通「智能招聘」功能，请联系您的代理商开通', '发布岗位'],
      ['/customer/ai-factory/', 'AI创作工厂', '您的账号未开通「AI创作工厂」功能，请联系您的代理商开通', '历史记录'],
    ];
    for (const [address, heading, gate, absent] of cases) {
      await openPath(h, page, address);
      await page.getByRole('heading', { name: heading }).waitFor();
      await page.getByTestId('feature-off').getByText(gate).waitFor();
      assert.equal(await page.getByText(absent).count(), 0, `${address} still shows ${absent}`);
      await shot(page, `feature-off-${heading}.png`);
    }
    await context.close();
  });
});

describe('area doors', () => {
  it('an administrator viewing as agent enters both back offices', async () => {
    const { page, context } = await h.newPage();
    await storeSession(page, await apiLogin(h, 'admin'), 'agent');
    // The start page follows the viewing role; the administrator's own area stays open.
    await openPath(h, page, '/');
    await page.waitForURL((u) => u.pathname.startsWith('/agent/dashboard'));
    await page.getByText('最近开通的客户').waitFor();
    await openPath(h, page, '/admin/dashboard/');
    await page.getByRole('heading', { name: '数据总览' }).waitFor();
    // Without a public origin the operator is told on the dashboard.
    await page.getByTestId('local-only-qr').getByText(LOCAL_ONLY).waitFor();
    await context.close();
  });

  it('a customer whose stored viewing role says admin is still kept to the customer area', async () => {
    const { page, context } = await h.newPage();
    await storeSession(page, await apiLogin(h, 'fresh'), 'admin');
    // The administrator's pages go by the role: the customer lands on its own dashboard.
    await openPath(h, page, '/admin/dashboard/');
    await page.waitForURL((u) => u.pathname.startsWith('/customer/dashboard'));
    await page.getByRole('menuitem', { name: /智能获客/ }).first().waitFor();
    assert.equal(await page.getByText('概览平台核心业务数据，快速掌握各维度运营状况').count(), 0);
    assert.equal(await page.getByTestId('local-only-qr').count(), 0);
    // The agent area's guard lets the stored viewing role by, its own door does not.
    await openPath(h, page, '/agent/dashboard/');
    await toast(page, '您没有权限访问代理商后台').waitFor();
    await page.waitForURL((u) => u.pathname.startsWith('/customer/dashboard'));
    assert.equal(await page.getByText('最近开通的客户').count(), 0);
    await context.close();
  });
});
