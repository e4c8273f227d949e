import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness } from './harness.mjs';
import { PNG_DATA, api, apiLogin, openPath, until, useSession } from './session.mjs';

let h;
before(async () => {
  h = await startHarness();
});
after(async () => {
  await h?.stop();
});

const toast = (page, text) => page.locator('.ant-message-notice-content', { hasText: text });

describe('workbench', () => {
  it('a new customer sees the welcome card until one material exists', async () => {
    const { page, context } = await h.newPage();
    const token = await useSession(h, page, 'fresh');
    await openPath(h, page, '/customer/dashboard/');
    await page.getByText('👋 欢迎使用Lumora AI').waitFor();
    await page.getByText('开始使用 AI 创作工厂后，将在这里显示您的 Token 消耗').or(page.getByText('实时统计')).first().waitFor();

    // The content factory saves its result through the platform.
    await api(h, token, 'POST', '/api/materials', { type: 'xiaohongshu', title: '第一份素材', content: '正文' });
    await page.getByRole('button', { name: /刷新/ }).click();
    await until('welcome card gone', async () => (await page.getByText('👋 欢迎使用Lumora AI').count()) === 0);
    await page.getByTestId('counter-素材总数').getByText('1', { exact: true }).waitFor();
    await page.getByText(/新增素材「第一份素材」/).waitFor();
    await context.close();
  });

  it('the demo customer sees its seeded figures and no welcome card', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'demo');
    await openPath(h, page, '/customer/dashboard/');
    await page.getByText('实时统计').waitFor();
    await page.getByTestId('counter-素材总数').getByText('6', { exact: true }).waitFor();
    await page.getByTestId('counter-待处理工单').getByText('点击处理').waitFor();
    assert.equal(await page.getByText('👋 欢迎使用Lumora AI').count(), 0);
    await context.close();
  });
});

describe('content centre', () => {
  it('two addresses in usagePlatforms show two thumbnails, download as title_1/_2.png and stay downloaded', async () => {
    const { page, context } = await h.newPage();
    const token = await useSession(h, page, 'fresh');
    const made = await api(h, token, 'POST', '/api/materials', {
      type: 'image-generation',
      title: '双图海报',
      content: '海报文案 abc',
      usagePlatforms: JSON.stringify([PNG_DATA, PNG_DATA]),
    });
    await openPath(h, page, '/customer/materials/');
    const row = page.locator('tr', { hasText: '双图海报' });
    await row.waitFor();
    assert.equal(await row.getByTestId('thumbnails').locator('img').count(), 2);
    await row.getByText('未下载').waitFor();

    const names = [];
    page.on('download', (d) => names.push(d.suggestedFilename()));
    await row.getByRole('button', { name: '下载' }).click();
    await toast(page, '正在下载 2 张图片').waitFor();
    await until('two downloads', async () => names.length === 2);
    assert.deepEqual(names.sort(), ['双图海报_1.png', '双图海报_2.png']);
    await row.getByText('已下载').waitFor();

    await page.reload();
    await page.locator('tr', { hasText: '双图海报' }).getByText('已下载').waitFor();
    const stored = await api(h, token, 'GET', `/api/materials/${made.id}`);
    assert.ok(stored.downloadedAt, 'the server keeps the download mark');
    await context.close();
  });

  it('search ignores case, a saved result appears on focus, and delete asks first and persists', async () => {
    const { page, context } = await h.newPage();
    const token = await useSession(h, page, 'fresh');
    await api(h, token, 'POST', '/api/materials', { type: 'content-creativity', title: '小写内容', content: '这里有 abc 三个字母' });
    await api(h, token, 'POST', '/api/materials', { type: 'content-creativity', title: '无关内容', content: '没有字母' });
    await openPath(h, page, '/customer/materials/');
    await page.locator('tr', { hasText: '无关内容' }).waitFor();
    await page.getByPlaceholder('搜索素材标题或内容').fill('ABC');
    await until('filtered to abc', async () => (await page.locator('tr', { hasText: '无关内容' }).count()) === 0);
    await page.locator('tr', { hasText: '小写内容' }).waitFor();
    await page.getByPlaceholder('搜索素材标题或内容').fill('');

    // Another window (the content factory) saves a result; the centre reloads when focused.
    await api(h, token, 'POST', '/api/materials', { type: 'xiaohongshu', title: '工厂新作', content: '刚生成' });
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    const fresh = page.locator('tr', { hasText: '工厂新作' });
    await fresh.waitFor();

    await fresh.getByRole('button', { name: '删除' }).click();
    await page.getByText('确定删除？').waitFor();
    await page.locator('.ant-popconfirm').getByRole('button', { name: '确定' }).click();
    await toast(page, '已删除').waitFor();
    await page.reload();
    await page.locator('tr', { hasText: '无关内容' }).waitFor();
    assert.equal(await page.locator('tr', { hasText: '工厂新作' }).count(), 0);
    await context.close();
  });
});

/**
 * Picks an option of a select and waits until it shows as chosen and its list has closed: a
 * click that lands while the list is still opening can leave it open over the next field.
 */
async function choose(page, select, text) {
  const chosen = select.locator('.ant-select-selection-item', { hasText: text });
  const open = page.locator('.ant-select-dropdown:not(.ant-select-dropdown-hidden)');
  for (let attempt = 0; attempt < 3 && (await chosen.count()) === 0; attempt++) {
    if ((await open.count()) === 0) await select.click();
    await open.locator('.ant-select-item-option', { hasText: text }).first().click();
    await chosen.waitFor({ timeout: 5000 }).catch(() => {});
  }
  await chosen.waitFor();
  await open.first().waitFor({ state: 'hidden' });
}

describe('tickets', () => {
  it('a submitted ticket is listed, reaches the agent, and replies appear in the drawer', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'demo');
    await openPath(h, page, '/customer/tickets/');
    await page.locator('tr', { hasText: '视频生成一直排队' }).waitFor();
    await page.getByRole('button', { name: '提交工单' }).click();
    const dialog = page.locator('.ant-modal', { hasText: '工单类别' });
    await choose(page, dialog.locator('.ant-select').nth(0), '套餐订阅');
    await choose(page, dialog.locator('.ant-select').nth(1), '高');
    await dialog.getByPlaceholder('请输入问题标题').fill('浏览器提交的工单');
    await dialog.getByPlaceholder('请详细描述您的问题或建议').fill('希望升级到企业版');
    await dialog.getByRole('button', { name: '提交工单' }).click();
    await toast(page, '工单提交成功').waitFor();
    const row = page.locator('tr', { hasText: '浏览器提交的工单' });
    await row.waitFor();

    // What the agent's ticket bell asks for.
    const agent = await apiLogin(h, 'agent');
    const waiting = await api(h, agent.token, 'GET', `/api/tickets?status=pending,processing&pageSize=10&agentId=${agent.user.id}`);
    const ticket = waiting.list.find((t) => t.title === '浏览器提交的工单');
    assert.ok(ticket, 'the agent sees the new ticket among its waiting ones');
    await api(h, agent.token, 'POST', `/api/tickets/${ticket.id}/responses`, { content: '代理商已受理' });

    await row.getByRole('button', { name: '查看详情' }).click();
    const drawer = page.locator('.ant-drawer', { hasText: `工单详情 - ${ticket.ticketNo}` });
    await drawer.getByText('代理商已受理').waitFor();
    const send = drawer.getByRole('button', { name: '发送回复' });
    assert.equal(await send.isDisabled(), true);
    await drawer.getByPlaceholder('请输入回复内容...').fill('收到，谢谢');
    await send.click();
    await toast(page, '回复成功').waitFor();
    await drawer.getByTestId('ticket-response').filter({ hasText: '收到，谢谢' }).waitFor();
    await drawer.locator('.ant-drawer-close').click();

    // A closed ticket offers no reply box.
    await page.locator('tr', { hasText: '发票抬头修改' }).getByRole('button', { name: '查看详情' }).click();
    const closed = page.locator('.ant-drawer', { hasText: '发票抬头修改' });
    await closed.getByText('已重开并发送至您的邮箱。').waitFor();
    assert.equal(await closed.getByPlaceholder('请输入回复内容...').count(), 0);
    await context.close();
  });
});

describe('notifications', () => {
  it('read, read-all and delete persist after reload', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'demo');
    await openPath(h, page, '/notifications/');
    const unreadTag = page.locator('.ant-tag', { hasText: /未读$/ });
    await unreadTag.waitFor();
    const before = parseInt(await unreadTag.innerText(), 10);
    assert.ok(before >= 2);

    const first = page.getByTestId('notification').filter({ hasText: 'AI创作完成' });
    await first.getByRole('button', { name: '标为已读' }).click();
    await until('one fewer unread', async () => (await unreadTag.innerText()) === `${before - 1} 未读`);
    await page.getByTestId('notification').filter({ hasText: '欢迎使用 LumoraAI' }).getByRole('button', { name: '删除' }).click();
    await until('deleted', async () => (await page.getByText('欢迎使用 LumoraAI').count()) === 0);

    await page.reload();
    await until('read state kept', async () => (await unreadTag.innerText().catch(() => '')) === `${before - 1} 未读`);
    assert.equal(await page.getByText('欢迎使用 LumoraAI').count(), 0);
    assert.equal(await first.getByRole('button', { name: '标为已读' }).count(), 0);

    // The detail shows the metadata.
    await first.click();
    const detail = page.locator('.ant-modal', { hasText: '我知道了' });
    await detail.getByText('图片数量').waitFor();
    await detail.getByRole('button', { name: '我知道了' }).click();

    await page.getByRole('button', { name: '全部标为已读' }).click();
    await until('nothing unread', async () => (await unreadTag.count()) === 0);
    await page.reload();
    await page.getByTestId('notification').first().waitFor();
    assert.equal(await unreadTag.count(), 0);
    assert.equal(await page.getByRole('button', { name: '全部标为已读' }).isDisabled(), true);
    await context.close();
  });
});

describe('account pages', () => {
  it('sign-in log warns about the failed entry; app download makes a relative address absolute', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'demo');
    await openPath(h, page, '/customer/login-logs/');
    await page.getByText(/检测到 \d+ 条异常登录记录/).waitFor();
    const failed = page.locator('tr', { hasText: '广东省深圳市' });
    await failed.getByRole('button', { name: '详情' }).click();
    await page.locator('.ant-modal', { hasText: '登录详情' }).getByText('密码错误').waitFor();
    await page.keyboard.press('Escape');

    const admin = await apiLogin(h, 'admin');
    await api(h, admin.token, 'POST', '/api/version/versions', {
      platform: 'android',
      versionName: '2.0.0',
      versionCode: 200,
      downloadUrl: '/downloads/app.apk',
      updateContent: '新版本',
    });
    await openPath(h, page, '/customer/settings/app-download/');
    await page.getByText('v2.0.0').first().waitFor();
    assert.equal(await page.getByTestId('app-size').innerText(), '70.0 MB');
    assert.equal(await page.getByTestId('download-address').innerText(), `${h.siteOrigin}/downloads/app.apk`);

    await openPath(h, page, '/customer/support/');
    await page.getByText('客服二维码准备中...').waitFor();
    await context.close();
  });
});
