// The business assistant against the real platform, whose provider origins point at a
// loopback stand-in for the AI providers.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { startHarness } from './harness.mjs';
import { api, openPath, until, useSession } from './session.mjs';

// The stand-in answers OpenAI-style chat completions. `alibabaFails` makes the first
// provider fail so the platform falls back; a question containing "慢" is held until released.
const provider = { requests: [], alibabaFails: false, held: [] };

function startProvider() {
  const server = http.createServer((req, res) => {
    let text = '';
    req.on('data', (c) => (text += c));
    req.on('end', () => {
      const body = text ? JSON.parse(text) : {};
      provider.requests.push({ path: req.url, body });
      const answer = () => {
        const last = body.messages?.[body.messages.length - 1]?.content ?? '';
        res.writeHead(200, { 'Content-Type': 'application/json' });
        res.end(
          JSON.stringify({
            choices: [{ message: { role: 'assistant', content: `答复：${last}` } }],
            usage: { prompt_tokens: 10, completion_tokens: 20, total_tokens: 30 },
          }),
        );
      };
      if (req.url.includes('compatible-mode') && provider.alibabaFails) {
        res.writeHead(500, { 'Content-Type': 'application/json' });
        res.end(JSON.stringify({ error: { message: 'stand-in failure' } }));
        return;
      }
      if (JSON.stringify(body.messages ?? []).includes('慢')) {
        provider.held.push(answer);
        return;
      }
      answer();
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
  for (const release of provider.held) release();
  await h?.stop();
  await new Promise((r) => stand?.close(r));
});

describe('business assistant', () => {
  it('sends the whole conversation, badges the model, falls back in orange and stops cleanly', async () => {
    const { page, context } = await h.newPage();
    const token = await useSession(h, page, 'demo');
    await api(h, token, 'POST', '/api/ai-config/keys', { provider: 'alibaba', apiKey: 'sk-standin-alibaba' });
    await api(h, token, 'POST', '/api/ai-config/keys', { provider: 'tencent', apiKey: 'sk-standin-tencent' });
    const callsBefore = (await api(h, token, 'GET', '/api/token-stats/stats')).total.callCount;

    await openPath(h, page, '/customer/ai-chat/');
    await page.getByText('欢迎使用Lumora商业助手').waitFor();
    const input = page.getByPlaceholder('输入您的问题，AI将为您提供专业的分析和建议...');
    const longFirst = '请帮我分析门店客流下降的三个主要原因并给出改进方案谢谢好的呀'; // 30 characters
    assert.equal(Array.from(longFirst).length, 30);
    const question = `${longFirst}吗`; // 31: the title is cut
    await input.fill(question);
    await input.press('Shift+Enter');
    assert.equal(await input.inputValue(), `${question}\n`, 'Shift+Enter makes a new line and sends nothing');
    await input.fill(question);
    await input.press('Enter');
    const answers = page.getByTestId('chat-assistant');
    await answers.first().getByText(`答复：${question}`).waitFor();
    const badge = answers.first().getByTestId('model-badge');
    assert.ok((await badge.innerText()).trim().length > 0);
    assert.match(await badge.getAttribute('class'), /ant-tag-green/);

    await input.fill('第二个问题');
    await page.getByRole('button', { name: /发\s*送/ }).click();
    await answers.nth(1).getByText('答复：第二个问题').waitFor();
    const sent = provider.requests[provider.requests.length - 1].body.messages;
    assert.deepEqual(
      sent.map((m) => [m.role, m.content]),
      [
        ['user', question],
        ['assistant', `答复：${question}`],
        ['user', '第二个问题'],
      ],
    );

    // The first provider fails: the platform answers from the next key and says so.
    provider.alibabaFails = true;
    await input.fill('第三个问题');
    await input.press('Enter');
    await answers.nth(2).getByText('答复：第三个问题').waitFor();
    assert.match(await answers.nth(2).getByTestId('model-badge').getAttribute('class'), /ant-tag-orange/);
    provider.alibabaFails = false;

    // "停止" ends the wait and leaves only the question.
    await input.fill('这个问题会很慢');
    await input.press('Enter');
    await page.getByText('AI正在思考中...').waitFor();
    await until('held at the stand-in', async () => provider.held.length === 1);
    await page.getByRole('button', { name: /停\s*止/ }).click();
    await until('waiting ended', async () => (await page.getByText('AI正在思考中...').count()) === 0);
    await page.getByTestId('chat-user').filter({ hasText: '这个问题会很慢' }).waitFor();
    assert.equal(await answers.count(), 3);
    assert.equal(await page.getByText(/抱歉，发生了错误/).count(), 0);

    // The conversation keeps its answers and its title rule.
    await page.getByRole('button', { name: /历\s*史/ }).click();
    const row = page.getByTestId('conversation').first();
    await row.getByText(`${longFirst}...`).waitFor();
    await row.getByText(/7条消息/).waitFor();

    // Each provider call was recorded for the token figures.
    const callsAfter = (await api(h, token, 'GET', '/api/token-stats/stats')).total.callCount;
    assert.ok(callsAfter >= callsBefore + 4, `${callsBefore} → ${callsAfter}`);
    await context.close();
  });
});
