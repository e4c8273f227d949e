// Every customer page has a way in from the shell (the desktop window has no address bar),
// the side menu stays usable in the smallest window, and the assistant explains its failures.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { startHarness } from './harness.mjs';
import { openPath, useSession } from './session.mjs';

let h;
before(async () => {
  h = await startHarness();
});
after(async () => {
  await h?.stop();
});

async function screenshot(page, name) {
  if (process.env.LUMORA_SCREENSHOT_DIR) await page.screenshot({ path: path.join(process.env.LUMORA_SCREENSHOT_DIR, name) });
}

const heading = (page, text) => page.locator('h1', { hasText: text }).first().waitFor();
const menu = (page) => page.getByTestId('customer-menu');

describe('ways in', () => {
  it('the side menu, the bell and the security page lead to the pages without a menu entry of their own', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'demo');
    await openPath(h, page, '/customer/dashboard/');
    for (const [entry, title] of [
      ['商业助手', '商业助手'],
      ['数字人', 'AI数字人中心'],
    ]) {
      await menu(page).getByRole('menuitem', { name: entry }).click();
      await heading(page, title);
    }

    await page.getByRole('button', { name: '系统公告' }).click();
    await page.getByRole('link', { name: '查看全部' }).click();
    await heading(page, '通知中心');

    await openPath(h, page, '/customer/settings/security/');
    await page.getByRole('link', { name: '查看登录日志' }).click();
    await heading(page, '登录日志');
    await context.close();
  });

  it('the account button lists the customer pages outside the side menu', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'demo');
    await openPath(h, page, '/customer/dashboard/');
    for (const [entry, title] of [
      ['个人中心', '个人中心'],
      ['账号总览', '账号总览'],
      ['订阅管理', '订阅管理'],
      ['套餐管理', '套餐管理'],
      ['员工管理', '员工管理'],
      ['知识库管理', '知识库管理'],
      ['操作日志', '操作日志'],
      ['我的推荐', '我的推荐'],
      ['登录日志', '登录日志'],
      ['帮助中心', '帮助中心'],
    ]) {
      // Pages outside the shell (profile, referrals) have no account button: start from the dashboard.
      if (!(await page.getByRole('button', { name: '我的账号' }).isVisible())) await openPath(h, page, '/customer/dashboard/');
      await page.getByRole('button', { name: '我的账号' }).click();
      await page.getByRole('menuitem', { name: entry, exact: true }).click();
      await heading(page, title);
    }
    await context.close();
  });
});

describe('side menu in a small window', () => {
  // 1024×680 is the window's minimum size; 683×453 is that window at 150 % zoom.
  for (const [width, height, scale] of [
    [1024, 680, 1],
    [683, 453, 1.5],
  ]) {
    it(`reaches "API 设置" with a submenu open at ${width}×${height}`, async () => {
      const { page, context } = await h.newPage({ viewport: { width, height }, deviceScaleFactor: scale });
      await useSession(h, page, 'demo');
      await openPath(h, page, '/customer/recruitment/');
      await heading(page, '招聘看板');
      const items = menu(page);
      await items.getByRole('menuitem', { name: '设置' }).click();
      const target = page.getByRole('menuitem', { name: 'API 设置' });
      await target.waitFor();
      // The pointer lands on the entry itself, not on the collapse trigger or the page.
      await target.scrollIntoViewIfNeeded();
      await screenshot(page, `menu-${width}x${height}.png`);
      await target.click();
      await heading(page, 'API 设置');
      await context.close();
    });
  }

  it('scrolls the menu, not the page, under the wheel', async () => {
    const { page, context } = await h.newPage({ viewport: { width: 1024, height: 680 } });
    await useSession(h, page, 'demo');
    await openPath(h, page, '/customer/recruitment/');
    await heading(page, '招聘看板');
    await menu(page).getByRole('menuitem', { name: '智能获客' }).click();
    await page.getByRole('menuitem', { name: '跟评中心' }).waitFor();
    const box = await menu(page).boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + 100);
    const scroller = page.getByTestId('side-menu-scroll');
    const before = await scroller.evaluate((el) => el.scrollTop);
    await page.mouse.wheel(0, 400);
    await page.waitForFunction((b) => document.querySelector('[data-testid="side-menu-scroll"]').scrollTop > b, before);
    assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page stays where it was');
    await context.close();
  });
});

describe('assistant and app download', () => {
  it('a question without a provider key says why and links to "API 设置"; the tools stay in view', async () => {
    const { page, context } = await h.newPage({ viewport: { width: 1280, height: 720 } });
    await useSession(h, page, 'fresh');
    await openPath(h, page, '/customer/ai-chat/');
    await heading(page, '商业助手');
    const input = page.getByPlaceholder('输入您的问题，AI将为您提供专业的分析和建议...');
    for (let i = 1; i <= 3; i++) {
      await input.fill(`第 ${i} 个问题：怎样提高门店客流？`);
      await input.press('Enter');
      await page.locator('[data-testid="chat-assistant"]').nth(i - 1).waitFor();
    }
    const bubbles = await page.locator('[data-testid="chat-assistant"]').allInnerTexts();
    assert.equal(bubbles.length, 3);
    for (const text of bubbles) {
      assert.match(text, /抱歉，发生了错误：尚未配置可用的 AI 服务商 API Key，请先在「API 设置」中添加/);
      assert.match(text, /前往 API 设置/);
    }
    // Model choice, history button and input are all inside the window, below the header.
    for (const [what, locator] of [
      ['model choice', page.getByLabel('模型选择').first()],
      ['history button', page.getByRole('button', { name: '历史' })],
      ['input', input],
    ]) {
      const b = await locator.boundingBox();
      assert.ok(b && b.y >= 56 && b.y + b.height <= 720, `${what} in view: ${JSON.stringify(b)}`);
    }
    assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page did not scroll');
    await screenshot(page, 'chat-three-questions.png');
    await page.getByRole('link', { name: '前往 API 设置' }).last().click();
    await heading(page, 'API 设置');
    await context.close();
  });

  it('without a download address the app page offers no installer', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'demo');
    await openPath(h, page, '/customer/settings/app-download/');
    await heading(page, 'LumoraAI APP 下载');
    const button = page.getByRole('button', { name: '暂无安装包' });
    await button.waitFor();
    assert.equal(await button.isDisabled(), true);
    assert.equal(await page.getByRole('button', { name: '复制下载链接' }).isDisabled(), true);
    assert.equal(await page.getByRole('img', { name: 'App 下载二维码' }).count(), 0);
    await context.close();
  });
});
