// Factory runs against the real platform, whose provider origins point at a loopback
// stand-in for the AI providers: a full note with text and picture, script-only pictures,
// and pending saves retried at page start.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { startHarness } from './harness.mjs';
import { PNG_DATA, addKey, api, openPath, useSession as storeSession } from './session.mjs';

const PNG = Buffer.from(PNG_DATA.split(',')[1], 'base64');
const VIRAL =
  '```json\n{"geneAnalysis":{"hooks":["先说结论"],"emotions":["好奇"],"structure":"痛点-方案","keywords":["护肤"]},"viralScore":{"total":26},"rating":"A"}\n```';
const provider = { requests: [] };

function startProvider() {
  const server = http.createServer((req, res) => {
    let text = '';
    req.on('data', (c) => (text += c));
    req.on('end', () => {
      res.setHeader('Access-Control-Allow-Origin', '*');
      if (req.method === 'GET' && req.url.startsWith('/img/')) {
        res.writeHead(200, { 'Content-Type': 'image/png' });
        res.end(PNG);
        return;
      }
      const body = text ? JSON.parse(text) : {};
      provider.requests.push({ path: req.url, body });
      const json = (value) => {
        res.writeHead(200, { 'Content-Type': 'application/json' });
        res.end(JSON.stringify(value));
      };
      if (req.url.includes('multimodal-generation') || req.url.includes('images/generations')) {
        const origin = `http://127.0.0.1:${server.address().port}`;
        json({ output: { choices: [{ message: { content: [{ image: `${origin}/img/${provider.requests.length}.png` }] } }] } });
        return;
      }
      const messages = body.messages ?? [];
      const system = String(messages[0]?.content ?? '');
      const last = messages[messages.length - 1]?.content;
      let reply = typeof last === 'string' ? `答复：${last}` : '汇总判定：通过';
      if (system.includes('只输出严格的JSON')) reply = VIRAL;
      json({ choices: [{ message: { role: 'assistant', content: reply } }], usage: { prompt_tokens: 1, completion_tokens: 1, total_tokens: 2 } });
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let h;
let stand;
before(async () => {
  stand = await startProvider();
  h = await startHarness({ providerOrigin: `http://127.0.0.1:${stand.address().port}` });
});
after(async () => {
  await h?.stop();
  await new Promise((r) => stand?.close(r));
});

async function factory(t, page, who, storage = {}) {
  const token = await storeSession(h, page, who);
  // One Alibaba key for the account, for this test alone.
  await addKey(h, t, token, 'alibaba', 'sk-standin-alibaba');
  await page.evaluate((entries) => {
    for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, JSON.stringify(v));
  }, storage);
  await openPath(h, page, '/customer/ai-factory/');
  await page.getByTestId('factory-grid').waitFor();
  return token;
}

const pictureRequests = () => provider.requests.filter((r) => /multimodal-generation|images\/generations/.test(r.path));

describe('factory runs', () => {
  it('xiaohongshu in full mode: text and picture with marks, in the history and the content centre', async (t) => {
    const { page, context } = await h.newPage();
    try {
      const token = await factory(t, page, 'fresh');
      await page.locator('[data-category="xiaohongshu"]').click();
      await page.getByPlaceholder('请描述你想要生成的内容描述内容...').fill('春季敏感肌护肤分享');
      await page.getByRole('button', { name: /开始生成小红书图文/ }).click();
      const result = page.getByTestId('factory-result');
      await result.waitFor({ timeout: 240000 });
      assert.ok((await page.getByTestId('result-image').count()) >= 1);
      assert.ok((await page.getByTestId('result-text').innerText()).trim().length > 0);
      await result.getByText('LumoraAI生成').first().waitFor();
      await page.getByTestId('viral-rating').getByText('A级——较强爆款潜力').waitFor();

      const saved = await api(h, token, 'GET', '/api/materials?type=xiaohongshu');
      assert.ok(saved.list.some((m) => m.title === '春季敏感肌护肤分享' && m.images.length >= 1), JSON.stringify(saved.list));
      const history = await api(h, token, 'GET', '/api/ai-enhanced/history?page=1&pageSize=50');
      assert.ok(history.items.some((e) => e.category === 'xiaohongshu' && e.status === 'success'));

      await page.getByText('← 返回功能列表').click();
      await page.getByRole('button', { name: '历史记录' }).click();
      await page.locator('[data-history-id]').filter({ hasText: '春季敏感肌护肤分享' }).getByText('成功').waitFor();
    } finally {
      await context.close();
    }
  });

  it('script-only picture generation asks for no picture', async (t) => {
    const { page, context } = await h.newPage();
    try {
      const token = await factory(t, page, 'fresh');
      const before = pictureRequests().length;
      await page.locator('[data-category="image-generation"]').click();
      await page.getByPlaceholder('请描述你想要生成的内容描述内容...').fill('雪山日出的风光照');
      await page.getByText('仅生成脚本').click();
      await page.getByRole('button', { name: /开始生成图片生成/ }).click();
      await page.getByTestId('factory-result').waitFor({ timeout: 120000 });
      assert.equal(pictureRequests().length, before);
      assert.equal(await page.getByTestId('result-image').count(), 0);
    } finally {
      await context.close();
    }
  });

  it('six pending saves at page start: five are posted, one is kept', async (t) => {
    const pending = [1, 2, 3, 4, 5, 6].map((i) => ({ title: `待补存${i}`, type: 'xiaohongshu', content: `内容${i}`, images: [] }));
    const { page, context } = await h.newPage();
    try {
      const token = await factory(t, page, 'fresh', { 'ai-factory-pending-sync': pending });
      await page.locator('.ant-message-notice-content', { hasText: '已自动补存 5 条生成结果到内容中心' }).waitFor();
      const kept = await page.evaluate(() => JSON.parse(localStorage.getItem('ai-factory-pending-sync')).map((r) => r.title));
      assert.deepEqual(kept, ['待补存6']);
      const saved = (await api(h, token, 'GET', '/api/materials?keyword=待补存')).list.map((m) => m.title).sort();
      assert.deepEqual(saved, ['待补存1', '待补存2', '待补存3', '待补存4', '待补存5']);
    } finally {
      await context.close();
    }
  });
});
