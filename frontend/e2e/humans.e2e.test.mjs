// Provider keys and the digital-human centre against the real platform, with a loopback
// stand-in for the AI providers.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import http from 'node:http';
import { startHarness } from './harness.mjs';
import { addKey, openPath as openAt, until, useSession } from './session.mjs';

const NO_KEY_REASON = '未配置可用的 AI 服务商 API Key，请先在「API 设置」中添加后重新创建';
const MP3 = Buffer.concat([Buffer.from('ID3\x03\x00\x00\x00\x00\x00\x0a', 'latin1'), Buffer.alloc(256, 0x55)]);
const MP4 = Buffer.concat([Buffer.from('\x00\x00\x00\x18ftypisom', 'latin1'), Buffer.alloc(256, 0x76)]);

// Key tests are refused; speech answers wait until the test lets them through; videos are
// answered at once with their address.
function startProviderStandIn() {
  let release;
  const released = new Promise((r) => (release = r));
  const server = http.createServer(async (req, res) => {
    const json = (status, body) => {
      res.writeHead(status, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify(body));
    };
    if (req.url.endsWith('/models')) return json(401, { error: { message: 'invalid api key' } });
    if (req.url === '/api/v1/services/aigc/multimodal-generation/generation') {
      await released;
      return json(200, { output: { audio: { url: `http://127.0.0.1:${server.address().port}/files/sample.mp3` } } });
    }
    if (req.url === '/api/v1/services/aigc/video-generation/video-synthesis') {
      return json(200, { output: { video_url: `http://127.0.0.1:${server.address().port}/files/result.mp4` } });
    }
    if (req.url === '/files/result.mp4') {
      res.writeHead(200, { 'Content-Type': 'video/mp4' });
      return res.end(MP4);
    }
    if (req.url === '/files/sample.mp3') {
      res.writeHead(200, { 'Content-Type': 'audio/mpeg' });
      return res.end(MP3);
    }
    json(404, { message: 'not here' });
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({
        origin: `http://127.0.0.1:${server.address().port}`,
        release: () => release(),
        close: () => {
          release();
          server.closeAllConnections();
          return new Promise((r) => server.close(r));
        },
      }),
    ),
  );
}

let h;
let provider;
before(async () => {
  provider = await startProviderStandIn();
  h = await startHarness({ providerOrigin: provider.origin });
});
after(async () => {
  await h?.stop();
  await provider?.close();
});

const openPath = (page, path) => openAt(h, page, path);
const CUSTOMER_OF_PHONE = { '13800000003': 'demo', '13800000004': 'fresh' };
/** Signs a customer in through the API and stores the session as the sign-in page would. */
const useCustomer = (page, phone) => useSession(h, page, CUSTOMER_OF_PHONE[phone]);

const toast = (page, text) => page.locator('.ant-message-notice-content', { hasText: text });
const dialog = (page, title) => page.locator('.ant-modal-content', { has: page.locator('.ant-modal-title', { hasText: title }) });
const row = (page, text) => page.locator('.ant-table-row', { hasText: text });

describe('API 设置', () => {
  it('starts unconfigured, adds keys, tests them and chooses primary and backup', async (t) => {
    const { page, context } = await h.newPage();
    const token = await useCustomer(page, '13800000003');
    // The keys added here are this test's alone.
    t.after(async () => {
      const auth = { Authorization: `Bearer ${token}` };
      const keys = (await (await fetch(`${h.platformOrigin}/api/ai-config/keys`, { headers: auth })).json()).data;
      for (const key of keys) {
        const gone = await fetch(`${h.platformOrigin}/api/ai-config/keys/${key.id}`, { method: 'DELETE', headers: auth });
        assert.ok(gone.ok, `deleting key ${key.id}: ${gone.status}`);
      }
    });
    await openPath(page, '/customer/api-keys/');

    await page.getByText('未配置', { exact: true }).waitFor();
    await page.getByText('暂无API Key，点击「添加API Key」开始配置').waitFor();
    const tags = page.locator('.ant-tag[data-ready]');
    await until('seven feature tags', async () => (await tags.count()) === 7);
    const waiting = await page.locator('.ant-tag[data-ready="no"]').allTextContents();
    assert.deepEqual(waiting, ['○ AI 对话', '○ AI 创作工厂', '○ 自媒体/文案生成', '○ 话术生成', '○ 数字人·声音克隆']);
    assert.deepEqual(await page.locator('.ant-tag[data-ready="yes"]').allTextContents(), ['✓ 自动回复', '✓ 内容发布']);

    // Without a secret the API key is sent in its place.
    const adds = [];
    page.on('request', (r) => {
      if (r.method() === 'POST' && r.url().endsWith('/api/ai-config/keys')) adds.push(r.postDataJSON());
    });
    const addKey = async (providerName, key) => {
      await page.getByRole('button', { name: '添加API Key' }).click();
      const d = dialog(page, '添加 API Key');
      await d.waitFor();
      if (providerName) {
        await d.locator('.ant-select').click();
        await page.locator('.ant-select-item-option', { hasText: providerName }).click();
      }
      await d.getByPlaceholder('请输入API Key').fill(key);
      await d.getByRole('button', { name: '确认添加' }).click();
      await toast(page, 'API Key 配置成功，AI功能已就绪').last().waitFor();
      await d.waitFor({ state: 'detached' });
    };
    await addKey(null, 'sk-e2e-dashscope-0001');
    assert.deepEqual(adds[0], { provider: 'dashscope', apiKey: 'sk-e2e-dashscope-0001', secretKey: 'sk-e2e-dashscope-0001', isSecondary: false });

    const first = row(page, '阿里云百炼');
    await first.waitFor();
    await page.getByText('已就绪', { exact: true }).waitFor();
    assert.equal(await page.locator('.ant-tag[data-ready="no"]').count(), 0);
    await first.getByText('不支持查询').waitFor();
    // The key is shown masked, never in full.
    assert.ok(!(await first.innerText()).includes('sk-e2e-dashscope-0001'));

    // The platform answers success with valid false: that is a failed connection.
    const tested = page.waitForResponse((r) => r.url().endsWith('/test'));
    await first.getByRole('button', { name: '测试连接' }).click();
    const answer = await (await tested).json();
    assert.equal(answer.success, true);
    assert.equal(answer.valid, false);
    await toast(page, '阿里云百炼 (DashScope) 连接失败：').waitFor();

    // The first key is the primary: it offers no "设为主Key".
    await first.getByText('主Key', { exact: true }).waitFor();
    assert.equal(await first.getByRole('button', { name: '设为主Key' }).count(), 0);

    await addKey('火山方舟', 'ark-e2e-volcano-0002');
    const second = row(page, '火山方舟');
    await second.waitFor();
    await second.getByRole('button', { name: '设为备用' }).click();
    await toast(page, '已设为备用Key').waitFor();
    await second.getByText('备用Key', { exact: true }).waitFor();
    await until('backup action hidden', async () => (await second.getByRole('button', { name: '设为备用' }).count()) === 0);
    assert.equal(await second.getByRole('button', { name: '设为主Key' }).count(), 1);
    assert.equal(await first.getByRole('button', { name: '设为主Key' }).count(), 0);
    await context.close();
  });
});

describe('AI数字人中心', () => {
  it('creates a new digital human after editing another', async () => {
    const { page, context } = await h.newPage();
    const token = await useCustomer(page, '13800000004');
    await openPath(page, '/customer/digital-human/');

    await page.getByRole('button', { name: '创建数字人' }).click();
    let d = dialog(page, '创建数字人');
    await d.getByPlaceholder('请输入数字人名称').fill('小美');
    await d.getByRole('button', { name: /^确\s?定$/ }).click();
    await toast(page, '创建成功').waitFor();
    await row(page, '小美').waitFor();

    await row(page, '小美').getByRole('button', { name: '编辑' }).click();
    d = dialog(page, '编辑数字人');
    assert.equal(await d.getByPlaceholder('请输入数字人名称').inputValue(), '小美');
    await d.getByPlaceholder('请输入数字人名称').fill('小美主播');
    await d.getByRole('button', { name: /^确\s?定$/ }).click();
    await toast(page, '更新成功').waitFor();
    await row(page, '小美主播').waitFor();

    await page.getByRole('button', { name: '创建数字人' }).click();
    d = dialog(page, '创建数字人');
    await d.waitFor();
    assert.equal(await d.getByPlaceholder('请输入数字人名称').inputValue(), '');
    // The dialog's own empty-name check keeps it open: the field is marked and names what is
    // missing (read once it is there: its fade-in is not what this checks).
    await d.getByRole('button', { name: /^确\s?定$/ }).click();
    await d.locator('input[aria-invalid="true"][placeholder="请输入数字人名称"]').waitFor();
    await d.locator('.ant-form-item-explain-error', { hasText: /^请输入数字人名称$/ }).waitFor({ state: 'attached' });
    await d.getByPlaceholder('请输入数字人名称').fill('小帅');
    await d.getByRole('button', { name: /^确\s?定$/ }).click();
    await toast(page, '创建成功').last().waitFor();
    await row(page, '小帅').waitFor();

    const listed = await fetch(`${h.platformOrigin}/api/digital-human/humans`, { headers: { Authorization: `Bearer ${token}` } });
    const names = (await listed.json()).data.humans.map((x) => x.name).sort();
    assert.deepEqual(names, ['小帅', '小美主播']);
    await context.close();
  });

  it('asks for the source the video type needs, and a job without keys fails with its reason', async () => {
    const { page, context } = await h.newPage();
    await useCustomer(page, '13800000004');
    await openPath(page, '/customer/digital-human/');
    await page.getByRole('tab', { name: '视频克隆' }).click();
    await page.getByRole('button', { name: '创建视频克隆' }).click();
    const d = dialog(page, '创建视频克隆');
    await d.getByPlaceholder('请输入视频名称').fill('开场口播');

    const chooseType = async (label) => {
      await d.locator('.ant-select').click();
      await page.locator('.ant-select-item-option', { hasText: label }).click();
    };
    await chooseType('talking photo');
    await d.getByRole('button', { name: /^确\s?定$/ }).click();
    await d.getByText('请输入源图片').waitFor();
    await chooseType('唇形同步');
    await until('source picture gone', async () => (await d.getByText('源图片', { exact: true }).count()) === 0);
    await d.getByRole('button', { name: /^确\s?定$/ }).click();
    await d.getByText('请输入源视频').waitFor();

    await chooseType('数字人视频');
    await d.getByRole('button', { name: /^确\s?定$/ }).click();
    await toast(page, '视频克隆任务已创建，处理中...').waitFor();
    await row(page, '开场口播').waitFor();

    // The page does not poll; a reload shows where the job ended.
    await until('the job failed', async () => {
      await openPath(page, '/customer/digital-human/');
      await page.getByRole('tab', { name: '视频克隆' }).click();
      // The table arrives a moment after the page: judge the row once it is shown.
      await row(page, '开场口播').waitFor();
      return (await row(page, '开场口播').getByText('失败', { exact: true }).count()) === 1;
    }, 40);
    await row(page, '开场口播').getByText(NO_KEY_REASON).waitFor();
    assert.equal(await row(page, '开场口播').getByRole('button', { name: '预览' }).count(), 0);
    await context.close();
  });

  it('keeps "试听" disabled while a voice clone is processing and plays it when ready', async (t) => {
    const { page, context } = await h.newPage();
    // The provider stand-in holds the speech answer.
    const token = await useCustomer(page, '13800000003');
    await addKey(h, t, token, 'dashscope', 'sk-e2e-voice-0003');
    await openPath(page, '/customer/digital-human/');
    await page.getByRole('tab', { name: '声音克隆' }).click();
    await page.getByRole('button', { name: '创建声音克隆' }).click();
    const d = dialog(page, '创建声音克隆');
    await d.getByPlaceholder('请输入声音名称，如：我的声音').fill('我的声音');
    await d.locator('input[type="file"]').setInputFiles({ name: 'sample.mp3', mimeType: 'audio/mpeg', buffer: MP3 });
    await d.locator('button[data-uploaded="yes"]').waitFor();
    await d.getByRole('button', { name: /^确\s?定$/ }).click();
    await toast(page, '声音克隆创建成功，处理中...').waitFor();

    const voice = row(page, '我的声音');
    await voice.getByText('处理中', { exact: true }).waitFor();
    assert.equal(await voice.getByRole('button', { name: '试听' }).isDisabled(), true);

    provider.release();
    await until('the voice is ready', async () => {
      await openPath(page, '/customer/digital-human/');
      await page.getByRole('tab', { name: '声音克隆' }).click();
      // The table arrives a moment after the page: judge the row once it is shown.
      await row(page, '我的声音').waitFor();
      return (await row(page, '我的声音').getByText('可用', { exact: true }).count()) === 1;
    }, 40);
    await row(page, '我的声音').getByRole('button', { name: '试听' }).click();
    const audio = page.locator('.ant-modal audio');
    await audio.waitFor();
    const src = await audio.getAttribute('src');
    assert.match(src, /\/uploads\/\d+\/[0-9a-f]{32}\.mp3$/);
    const played = await fetch(src);
    assert.equal(played.status, 200);
    assert.deepEqual(Buffer.from(await played.arrayBuffer()), MP3);
    await context.close();
  });

  it('previews and saves a finished video clone', async (t) => {
    const { page, context } = await h.newPage();
    const token = await useCustomer(page, '13800000003');
    await addKey(h, t, token, 'dashscope', 'sk-e2e-video-0004');
    await openPath(page, '/customer/digital-human/');
    await page.getByRole('tab', { name: '视频克隆' }).click();
    await page.getByRole('button', { name: '创建视频克隆' }).click();
    const d = dialog(page, '创建视频克隆');
    await d.getByPlaceholder('请输入视频名称').fill('品牌口播');
    await d.getByRole('button', { name: /^确\s?定$/ }).click();
    await toast(page, '视频克隆任务已创建，处理中...').waitFor();

    await until('the video is ready', async () => {
      await openPath(page, '/customer/digital-human/');
      await page.getByRole('tab', { name: '视频克隆' }).click();
      // The table arrives a moment after the page: judge the row once it is shown.
      await row(page, '品牌口播').waitFor();
      return (await row(page, '品牌口播').getByText('已完成', { exact: true }).count()) === 1;
    }, 40);
    const video = row(page, '品牌口播');
    await video.getByRole('button', { name: '预览' }).click();
    const player = page.locator('.ant-modal video');
    await player.waitFor();
    assert.match(await player.getAttribute('src'), /\/uploads\/\d+\/[0-9a-f]{32}\.mp4$/);
    await page.locator('.ant-modal-close').click();

    const saved = page.waitForEvent('download');
    await video.getByRole('button', { name: '下载' }).click();
    const download = await saved;
    assert.equal(download.suggestedFilename(), '品牌口播.mp4');
    const file = await download.path();
    assert.deepEqual(readFileSync(file), MP4);
    await context.close();
  });
});
