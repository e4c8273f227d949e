// The AI creation factory page in Chromium against the real platform server:
// the card grid, forms and their checks, the input screen, history and pending saves.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_PASSWORD, PHONES, startHarness } from './harness.mjs';
import { until } from './session.mjs';

let h;
before(async () => {
  h = await startHarness();
});
after(async () => {
  await h?.stop();
});


function toasts(page, text) {
  return page.locator('.ant-message-notice-content', { hasText: text });
}

async function openFactory(page, storage = {}) {
  const res = await fetch(`${h.platformOrigin}/api/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ phone: PHONES.customer, password: DEMO_PASSWORD, loginType: 'user' }),
  });
  const body = await res.json();
  assert.ok(body?.data?.token, `sign-in failed: ${JSON.stringify(body)}`);
  await page.goto(`${h.siteOrigin}/login/`);
  await page.evaluate(
    ({ token, user, storage }) => {
      localStorage.setItem('token', token);
      localStorage.setItem('user', JSON.stringify({ ...user, status: 'active' }));
      localStorage.setItem('viewing_role', user.targetRole || user.role);
      for (const [k, v] of Object.entries(storage)) localStorage.setItem(k, JSON.stringify(v));
    },
    { ...body.data, storage },
  );
  await page.goto(`${h.siteOrigin}/customer/ai-factory/`);
  await page.locator('html[data-session="ready"]').waitFor({ state: 'attached' });
  await page.getByTestId('factory-grid').waitFor();
}

/** Requests the page sent to the platform's AI and content routes. */
function watchRequests(page) {
  const sent = [];
  page.on('request', (req) => {
    const url = new URL(req.url());
    if (/^\/api\/(ai-chat|ai-config|materials|video-edit|upload)/.test(url.pathname)) sent.push(`${req.method()} ${url.pathname}`);
  });
  return sent;
}

function card(page, category) {
  return page.locator(`[data-category="${category}"]`);
}

describe('AI creation factory page', () => {
  it('shows twelve cards; the coming-soon one only answers with its message', async () => {
    const { page, context } = await h.newPage();
    try {
      await openFactory(page);
      assert.equal(await page.locator('[data-category]').count(), 12);
      await page.getByText('通过文字、照片生成图文、视频等多种创意内容').waitFor();
      await card(page, 'ai-comic').click();
      await toasts(page, '该功能正在开发中，敬请期待！').waitFor();
      assert.equal(await page.getByTestId('factory-form').count(), 0);
    } finally {
      await context.close();
    }
  });

  it('checks the form, toggles the tips and refuses screened topics without a request', async () => {
    const { page, context } = await h.newPage();
    const sent = watchRequests(page);
    try {
      await openFactory(page);
      await card(page, 'xiaohongshu').click();
      await page.getByTestId('factory-form').waitFor();
      await page.getByText('展开创作提示 ▼').click();
      await page.getByText('产品种草笔记（素人/达人视角）').waitFor();
      await page.getByText('收起创作提示 ▲').click();
      await page.getByRole('button', { name: /开始生成小红书图文/ }).click();
      await page.getByText('请输入描述内容').waitFor();

      await page.getByPlaceholder('请描述你想要生成的内容描述内容...').fill('上海新开的赌场探店');
      await page.getByRole('button', { name: /开始生成小红书图文/ }).click();
      await toasts(page, '检测到敏感内容，请修改主题后重试').waitFor();

      await page.getByText('← 返回功能列表').click();
      await card(page, 'short-video').click();
      await page.getByPlaceholder('请描述你想要生成的视频描述内容...').fill('纳粹制服变装');
      await until('the first warning gone', async () => (await toasts(page, '检测到敏感内容').count()) === 0);
      await page.getByRole('button', { name: /开始生成短视频/ }).click();
      await toasts(page, '检测到敏感内容，请修改主题后重试').waitFor();
      assert.deepEqual(sent, []);
    } finally {
      await context.close();
    }
  });

  it('names missing required fields of the type', async () => {
    const { page, context } = await h.newPage();
    try {
      await openFactory(page);
      await card(page, 'ecommerce-detail').click();
      await page.getByRole('button', { name: /开始生成电商详情页/ }).click();
      await page.getByText('请输入产品名称').waitFor();
      await page.getByPlaceholder('请输入产品名称').fill('保温杯');
      await page.getByText('请输入产品名称').waitFor({ state: 'detached' });
      await page.getByText('← 返回功能列表').click();
      await card(page, 'digital-human').click();
      await page.getByPlaceholder('https://...').fill('不是网址');
      await page.getByRole('button', { name: /开始生成数字人短视频/ }).click();
      await page.getByText('请输入可公网访问的人物照片URL').waitFor();
      assert.equal(await page.getByText('上传素材').count(), 0);
    } finally {
      await context.close();
    }
  });

  it('history: listed newest first, used to restore a form and its result, deleted', async () => {
    const entries = [
      { id: 'gen_2', category: 'ecommerce-detail', content: '保温杯详情页正文', config: { description: '保温杯详情', productName: '保温杯', count: 1 }, timestamp: 2, status: 'success', provider: '阿里云百炼', model: 'qwen' },
      { id: 'gen_1', category: 'image-generation', content: '', config: { description: '雪山' }, timestamp: 1, status: 'failed', provider: '', model: '' },
    ];
    const { page, context } = await h.newPage();
    try {
      await openFactory(page, { 'ai-factory-history': entries });
      await page.getByRole('button', { name: '历史记录' }).click();
      const rows = page.locator('[data-history-id]');
      await until('two history rows', async () => (await rows.count()) === 2);
      assert.match(await rows.nth(0).innerText(), /保温杯详情[\s\S]*电商详情页[\s\S]*成功/);
      assert.match(await rows.nth(1).innerText(), /雪山[\s\S]*图片生成[\s\S]*失败/);

      await rows.nth(1).getByRole('button', { name: '删除' }).click();
      await until('one row left', async () => (await rows.count()) === 1);
      const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('ai-factory-history')).map((e) => e.id));
      assert.deepEqual(stored, ['gen_2']);

      await rows.nth(0).getByRole('button', { name: '使用' }).click();
      await page.getByTestId('factory-form').waitFor();
      const product = page.getByPlaceholder('请输入产品名称');
      await until('the product name restored', async () => (await product.inputValue()) === '保温杯');
      assert.match(await page.getByTestId('result-text').innerText(), /保温杯详情页正文/);
      await page.getByText('阿里云百炼 · qwen').waitFor();
    } finally {
      await context.close();
    }
  });

  it('pending saves the platform refuses stay stored', async () => {
    // The first record carries an address the platform refuses, so the round stops at once.
    const pending = [1, 2, 3, 4, 5, 6].map((i) => ({ title: `t${i}`, type: 'xiaohongshu', content: `c${i}`, images: [] }));
    pending[0].fileUrl = 'javascript:alert(1)';
    const { page, context } = await h.newPage();
    const sent = watchRequests(page);
    try {
      const refused = page.waitForResponse((r) => r.request().method() === 'POST' && new URL(r.url()).pathname === '/api/materials');
      await openFactory(page, { 'ai-factory-pending-sync': pending });
      const answer = await refused;
      assert.equal(answer.status(), 400);
      // Loaded in full: the page has had the answer, and reads storage after handling it.
      await answer.finished();
      assert.deepEqual(sent.filter((r) => r === 'POST /api/materials'), ['POST /api/materials']);
      const kept = await page.evaluate(() => JSON.parse(localStorage.getItem('ai-factory-pending-sync')).length);
      assert.equal(kept, 6);
    } finally {
      await context.close();
    }
  });
});
