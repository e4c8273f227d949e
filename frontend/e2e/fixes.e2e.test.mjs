import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness } from './harness.mjs';
import { api, openPath, useSession } from './session.mjs';

let h;
before(async () => {
  h = await startHarness();
});
after(async () => {
  await h?.stop();
});

describe('help contact form', () => {
  it('files a ticket the server accepts, with the text as its content', async () => {
    const { page, context } = await h.newPage();
    const token = await useSession(h, page, 'fresh');
    await openPath(h, page, '/help/');
    const form = page.locator('form#help-contact');
    await form.getByLabel('主题').fill('帮助中心留言');
    await form.getByLabel('详细描述').fill('留言的详细内容');
    await form.getByRole('button', { name: '提交留言' }).click();
    await page.locator('.ant-message-notice-content', { hasText: '留言已提交，可在“我的工单”中查看进度' }).waitFor();
    assert.equal(await form.getByLabel('主题').inputValue(), '');

    const { list } = await api(h, token, 'GET', `/api/tickets?keyword=${encodeURIComponent('帮助中心留言')}`);
    assert.deepEqual(
      list.map((t) => [t.title, t.content, t.category, t.priority]),
      [['帮助中心留言', '留言的详细内容', 'other', 'medium']],
    );
    await context.close();
  });
});

describe('content factory', () => {
  it('has its own document title', async () => {
    const { page, context } = await h.newPage();
    await useSession(h, page, 'fresh');
    await openPath(h, page, '/customer/ai-factory/');
    await page.getByText('通过文字、照片生成图文、视频等多种创意内容', { exact: false }).first().waitFor();
    assert.equal(await page.title(), 'AI创作工厂 - LumoraAI');
    await context.close();
  });
});
