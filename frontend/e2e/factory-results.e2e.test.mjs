// What a factory run leaves behind, against the real platform and a loopback stand-in for
// the AI providers: pictures and videos stored as the customer's uploads and shown as such
// in the content centre, saved as real files; a run without its video is not a success;
// one history row per run; "停止" records nothing.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { startHarness } from './harness.mjs';
import { PNG_DATA, addKey, api, openPath, recordToasts, until, useSession } from './session.mjs';

const PNG = Buffer.from(PNG_DATA.split(',')[1], 'base64');
const VIRAL =
  '```json\n{"geneAnalysis":{"hooks":["先说结论"],"emotions":["好奇"],"structure":"痛点-方案","keywords":["护肤"]},"viralScore":{"total":26},"rating":"A"}\n```';
const PROVIDER_HOSTS = /^https:\/\/(dashscope\.aliyuncs\.com|tokenhub\.tencentmaas\.com|ark\.cn-beijing\.volces\.com)\//;
// A description with this word makes the stand-in hold its text answers (the stop case).
const HOLD = '慢慢来';
const SHOTS = process.env.LUMORA_SCREENSHOT_DIR;

const stand = { server: null, origin: '', videoFails: false, held: [] };
let clip;
let clips;

function startProvider() {
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      res.setHeader('Access-Control-Allow-Origin', '*');
      res.setHeader('Access-Control-Allow-Headers', '*');
      if (req.method === 'OPTIONS') return res.writeHead(204).end();
      const send = (status, type, body) => {
        res.writeHead(status, { 'Content-Type': type });
        res.end(body);
      };
      const json = (value, status = 200) => send(status, 'application/json', JSON.stringify(value));
      const url = req.url ?? '';
      if (req.method === 'GET' && url.startsWith('/img/')) return send(200, 'image/png', PNG);
      if (req.method === 'GET' && url.startsWith('/media/clip.mp4')) return send(200, 'video/mp4', fs.readFileSync(clip));
      const text = Buffer.concat(chunks).toString('utf8');
      const body = text ? JSON.parse(text) : {};
      if (url.includes('multimodal-generation') || url.includes('images/generations')) {
        if (body.input?.text !== undefined) return json({ error: { message: 'stand-in: no speech' } }, 500);
        return json({ output: { choices: [{ message: { content: [{ image: `${stand.origin}/img/${Date.now()}.png` }] } }] } });
      }
      if (url.includes('contents/generations/tasks')) {
        if (stand.videoFails) return json({ error: { message: 'stand-in: 视频服务繁忙' } }, 500);
        if (req.method === 'GET') return json({ status: 'succeeded', content: { video_url: `${stand.origin}/media/clip.mp4` }, video_url: `${stand.origin}/media/clip.mp4` });
        return json({ id: 'task-1', video_url: `${stand.origin}/media/clip.mp4` });
      }
      if (url.includes('chat/completions')) {
        const messages = body.messages ?? [];
        const system = String(messages[0]?.content ?? '');
        const last = messages[messages.length - 1]?.content;
        if (system.includes('只输出严格的JSON')) return json({ choices: [{ message: { role: 'assistant', content: VIRAL } }] });
        if (typeof last === 'string' && last.includes(HOLD)) {
          stand.held.push(res);
          return undefined;
        }
        const reply = typeof last === 'string' ? `答复：${last.slice(-800)}` : '汇总判定：通过';
        return json({ choices: [{ message: { role: 'assistant', content: reply } }], usage: { prompt_tokens: 1, completion_tokens: 1, total_tokens: 2 } });
      }
      return json({ error: { message: `stand-in: unknown path ${url}` } }, 404);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let h;
let dir;
before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-results-'));
  clip = path.join(dir, 'clip.mp4');
  execFileSync('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc=duration=2:size=320x240:rate=25',
    '-an', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', clip]);
  clips = ['a.mp4', 'b.mp4'].map((name, i) => {
    const file = path.join(dir, name);
    execFileSync('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', '-f', 'lavfi', '-i', `${i ? 'testsrc2' : 'testsrc'}=size=320x240:rate=25:duration=3`,
      '-f', 'lavfi', '-i', 'sine=frequency=440:duration=3', '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-shortest', file]);
    return file;
  });
  stand.server = await startProvider();
  stand.origin = `http://127.0.0.1:${stand.server.address().port}`;
  h = await startHarness({ providerOrigin: stand.origin });
});
after(async () => {
  for (const res of stand.held) res.destroy();
  await h?.stop();
  await new Promise((r) => (stand.server ? stand.server.close(r) : r()));
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

/** A signed-in factory page with its own keys; the page's direct provider requests reach the stand-in. */
async function factoryPage(t, keys) {
  const { page, context } = await h.newPage();
  await context.route(PROVIDER_HOSTS, async (route) => {
    const req = route.request();
    const original = new URL(req.url());
    const headers = {};
    for (const [name, value] of Object.entries(req.headers())) if (/^(authorization|content-type)$/i.test(name)) headers[name] = value;
    const res = await fetch(`${stand.origin}${original.pathname}${original.search}`, {
      method: req.method(),
      headers,
      body: ['GET', 'HEAD'].includes(req.method()) ? undefined : req.postDataBuffer() ?? undefined,
    });
    await route.fulfill({ status: res.status, headers: Object.fromEntries(res.headers.entries()), body: Buffer.from(await res.arrayBuffer()) });
  });
  const toasts = await recordToasts(page);
  const token = await useSession(h, page, 'fresh');
  for (const [provider, apiKey] of Object.entries(keys)) await addKey(h, t, token, provider, apiKey);
  await openPath(h, page, '/customer/ai-factory/');
  await page.getByTestId('factory-grid').waitFor();
  return { page, context, token, toasts };
}

async function startRun(page, category, placeholder, description, button) {
  await page.locator(`[data-category="${category}"]`).click();
  await page.getByPlaceholder(placeholder).fill(description);
  await page.getByRole('button', { name: button }).click();
}

/** Opens the content centre's preview of the material titled `title`. */
async function openPreview(page, title) {
  await openPath(h, page, '/customer/materials/');
  const row = page.locator('tr', { hasText: title });
  await row.getByRole('button', { name: '预览' }).click();
  const dialog = page.getByRole('dialog').filter({ hasText: title });
  await dialog.waitFor();
  return dialog;
}

/** Clicks "下载" in `scope` and returns the saved file's name and bytes. */
async function download(page, scope) {
  const [file] = await Promise.all([page.waitForEvent('download'), scope.getByRole('button', { name: '下载' }).click()]);
  const saved = path.join(dir, `${Date.now()}-${file.suggestedFilename()}`);
  await file.saveAs(saved);
  return { name: file.suggestedFilename(), bytes: fs.readFileSync(saved) };
}

// The shared demo customer keeps what earlier tests made: each test looks only at what is new.
const historyIds = async (token) => new Set((await api(h, token, 'GET', '/api/ai-enhanced/history?page=1&pageSize=50')).items.map((e) => e.id));
const newHistory = async (token, before) =>
  (await api(h, token, 'GET', '/api/ai-enhanced/history?page=1&pageSize=50')).items.filter((e) => !before.has(e.id));
const materialIds = async (token) => new Set((await api(h, token, 'GET', '/api/materials?page=1&pageSize=100')).list.map((m) => m.id));

// Smooth scrolling has come to rest: two animation frames read the same position.
async function scrollSettled(page) {
  let last = -1;
  await until('the page to stop scrolling', async () => {
    const now = await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(window.scrollY)))));
    const still = now === last;
    last = now;
    return still;
  });
}

// Bringing a card into view scrolls the page's pane, never the shell around it.
const shellInPlace = (page) => page.evaluate(() => Math.round(document.querySelector('aside')?.getBoundingClientRect().top ?? -1));

const isPicture = (b) => b.subarray(0, 8).equals(Buffer.from('89504e470d0a1a0a', 'hex')) || b.subarray(0, 3).equals(Buffer.from('ffd8ff', 'hex'));

describe('what a factory run leaves behind', () => {
  it('"小红书图文": pictures are uploads in the content centre, search sees only the text, "下载" saves a real picture, one history row until deleted', async (t) => {
    const { page, context, token } = await factoryPage(t, { alibaba: 'sk-standin-alibaba' });
    try {
      const title = '春季敏感肌护肤笔记';
      await startRun(page, 'xiaohongshu', '请描述你想要生成的内容描述内容...', title, /开始生成小红书图文/);
      await page.getByTestId('factory-stop').waitFor();
      const result = page.getByTestId('factory-result');
      await result.waitFor({ timeout: 240000 });
      await page.getByRole('button', { name: '已保存到内容中心' }).waitFor();
      const shown = await result.locator('img').first().getAttribute('src');
      assert.match(shown, /\/uploads\/\d+\/[0-9a-f]{32}\.(png|jpg)$/);

      const saved = (await api(h, token, 'GET', '/api/materials?type=xiaohongshu')).list.filter((m) => m.title === title);
      assert.equal(saved.length, 1, 'saved once');
      assert.ok(saved[0].images.length >= 1 && saved[0].images.every((u) => u.startsWith('/uploads/')), JSON.stringify(saved[0].images));
      assert.doesNotMatch(saved[0].content, /data:|\/uploads\//);

      const dialog = await openPreview(page, title);
      const pictures = dialog.locator('[data-testid="material-images"] img');
      assert.ok((await pictures.count()) >= 1);
      assert.match(await pictures.first().getAttribute('src'), /\/uploads\/\d+\/[0-9a-f]{32}\.(png|jpg)$/);
      assert.doesNotMatch(await dialog.innerText(), /data:/);
      if (SHOTS) await page.screenshot({ path: path.join(SHOTS, 'materials-preview-picture.png') });
      const file = await download(page, dialog);
      assert.ok(isPicture(file.bytes), `a picture: ${file.name}`);
      assert.match(file.name, file.bytes[0] === 0x89 ? /\.png$/ : /\.jpg$/);
      await dialog.getByRole('button', { name: '关闭' }).click();

      // A piece of base64 matches no material: search reads the text only.
      await page.getByPlaceholder('搜索素材标题或内容').fill('iVBOR');
      await page.getByText('暂无数据').or(page.locator('.ant-empty')).first().waitFor();
      assert.equal(await page.locator('tr', { hasText: title }).count(), 0);

      await openPath(h, page, '/customer/ai-factory/');
      await page.getByRole('button', { name: '历史记录' }).click();
      const rows = page.locator('[data-history-id]').filter({ hasText: title.slice(0, 8) });
      await rows.first().waitFor();
      assert.equal(await rows.count(), 1);
      const id = await rows.first().getAttribute('data-history-id');
      assert.doesNotMatch(id, /^gen_/);
      await rows.first().getByRole('button', { name: '删除' }).click();
      await until('the row gone', async () => (await rows.count()) === 0);
      await until('the platform copy gone', async () => !(await historyIds(token)).has(Number(id)));
      await page.reload();
      await page.getByRole('button', { name: '历史记录' }).click();
      await page.getByRole('dialog').filter({ hasText: '生成历史' }).waitFor();
      assert.equal(await page.locator('[data-history-id]').filter({ hasText: title.slice(0, 8) }).count(), 0);
    } finally {
      await context.close();
    }
  });

  it('a text material previews as text and saves as .txt', async (t) => {
    const { page, context, token } = await factoryPage(t, {});
    try {
      const title = '纯文案素材';
      await api(h, token, 'POST', '/api/materials', { type: 'content-creativity', title, content: '第一段文案\n\n第二段文案' });
      const dialog = await openPreview(page, title);
      assert.equal(await dialog.getByTestId('material-text').innerText(), '第一段文案\n\n第二段文案');
      assert.equal(await dialog.locator('img, video').count(), 0);
      if (SHOTS) await page.screenshot({ path: path.join(SHOTS, 'materials-preview-text.png') });
      const file = await download(page, dialog);
      assert.match(file.name, /^纯文案素材_\d+\.txt$/);
      assert.equal(file.bytes.toString('utf8'), '第一段文案\n\n第二段文案');
    } finally {
      await context.close();
    }
  });

  it('"短视频": the video is an upload, played in the content centre and saved as an MP4', async (t) => {
    const { page, context, token } = await factoryPage(t, { volcano: 'sk-standin-volcano' });
    try {
      const title = '城市夜景延时短片';
      await startRun(page, 'short-video', '请描述你想要生成的视频描述内容...', title, /开始生成短视频/);
      const video = page.getByTestId('result-video').locator('video');
      await video.waitFor({ timeout: 240000 });
      assert.match(await video.getAttribute('src'), /\/uploads\/\d+\/[0-9a-f]{32}\.mp4$/);
      await page.getByRole('button', { name: '已保存到内容中心' }).waitFor();
      const [material] = (await api(h, token, 'GET', '/api/materials?type=short-video')).list.filter((m) => m.title === title);
      assert.equal(material.fileType, 'video');

      const dialog = await openPreview(page, title);
      const player = dialog.getByTestId('material-video');
      assert.ok((await player.getAttribute('src')).endsWith(material.fileUrl));
      await until('the video playable', () => player.evaluate((v) => v.readyState >= 1));
      if (SHOTS) await page.screenshot({ path: path.join(SHOTS, 'materials-preview-video.png') });
      const file = await download(page, dialog);
      assert.match(file.name, /\.mp4$/);
      assert.equal(file.bytes.subarray(4, 8).toString('latin1'), 'ftyp');
    } finally {
      await context.close();
    }
  });

  it('a video type whose video calls all fail: no "生成完成", the reason shown, history not a success', async (t) => {
    stand.videoFails = true;
    const { page, context, token, toasts } = await factoryPage(t, { alibaba: 'sk-standin-alibaba', volcano: 'sk-standin-volcano' });
    const before = await historyIds(token);
    try {
      await page.locator('[data-category="product-video"]').click();
      await page.getByPlaceholder('请描述你想要生成的视频描述内容...').fill('保温杯开箱视频');
      await page.getByPlaceholder('请输入产品名称').fill('保温杯');
      await page.getByRole('button', { name: /开始生成产品宣传视频/ }).click();
      await until('the run ends', async () => toasts.some((x) => x.includes('部分完成') || x.includes('生成失败')), 2400);
      const reason = toasts.find((x) => x.includes('部分完成') || x.includes('生成失败'));
      assert.match(reason, /视频生成失败|视频服务繁忙/);
      assert.ok(!toasts.some((x) => x.includes('生成完成')), toasts.join(' | '));
      await until('the history entry', async () => (await newHistory(token, before)).length > 0);
      const entries = await newHistory(token, before);
      assert.deepEqual(entries.map((e) => e.status), ['failed']);
    } finally {
      stand.videoFails = false;
      await context.close();
    }
  });

  it('"智能剪辑" with a key and two clips: the plan and, beside it, the composed video', async (t) => {
    const { page, context, toasts } = await factoryPage(t, { alibaba: 'sk-standin-alibaba' });
    try {
      await page.locator('[data-category="smart-edit"]').click();
      await page.locator('textarea#description').fill('门店开业活动混剪');
      await page.locator('input[type="file"]').setInputFiles(clips);
      await until('both clips uploaded', async () => (await page.locator('.ant-upload-list-item-done').count()) >= 2);
      await page.getByRole('button', { name: /开始生成智能剪辑/ }).click();
      // During the composition one bar: the composition's own.
      await page.getByTestId('compose-bar').waitFor({ timeout: 240000 });
      assert.equal(await page.getByTestId('factory-progress').locator('.ant-progress').count(), 1);
      assert.equal(await page.getByText('通常需要 3-10 分钟').count(), 0);
      if (SHOTS) await page.screenshot({ path: path.join(SHOTS, 'factory-composing.png') });
      const video = page.getByTestId('result-video').locator('video');
      await video.waitFor({ timeout: 240000 });
      assert.match(await video.getAttribute('src'), /\/uploads\/\d+\/[0-9a-f]{32}\.mp4$/);
      await until('the composed video playable', () => video.evaluate((v) => v.readyState >= 1 && v.videoWidth > 0), 1200);
      const length = await video.evaluate((v) => v.duration);
      assert.ok(length > 5 && length < 7, `the two clips' length: ${length}`);
      assert.ok((await page.getByTestId('result-text').innerText()).trim().length > 0, 'the plan beside the video');
      assert.ok(toasts.some((x) => x.startsWith('智能剪辑生成完成！')), toasts.join(' | '));
      await until('the result in view', () => video.evaluate((v) => v.getBoundingClientRect().top < window.innerHeight));
      assert.equal(await shellInPlace(page), 0);
      await scrollSettled(page);
      if (SHOTS) await page.screenshot({ path: path.join(SHOTS, 'factory-smart-edit-result.png') });
    } finally {
      await context.close();
    }
  });

  it('"停止" in the middle of a run: "已停止生成", no history entry, no material', async (t) => {
    const { page, context, token, toasts } = await factoryPage(t, { alibaba: 'sk-standin-alibaba' });
    const history = await historyIds(token);
    const materials = await materialIds(token);
    try {
      const held = stand.held.length;
      await startRun(page, 'xiaohongshu', '请描述你想要生成的内容描述内容...', `护肤笔记${HOLD}`, /开始生成小红书图文/);
      await until('a phase held by the provider', async () => stand.held.length > held, 1200);
      await page.getByTestId('factory-status').filter({ hasText: /^第 \d+ \/ \d+ 步：/ }).waitFor();
      await scrollSettled(page);
      if (SHOTS) await page.screenshot({ path: path.join(SHOTS, 'factory-running-stop.png') });
      await page.getByTestId('factory-stop').click();
      await until('the stop notice', async () => toasts.includes('已停止生成'));
      await page.getByTestId('factory-progress').waitFor({ state: 'detached' });
      assert.equal(await page.getByTestId('factory-result').count(), 0);
      assert.deepEqual(await newHistory(token, history), []);
      assert.deepEqual([...(await materialIds(token))].filter((id) => !materials.has(id)), []);
      const local = await page.evaluate(() => JSON.parse(localStorage.getItem('ai-factory-history') ?? '[]'));
      assert.ok(!local.some((e) => String(e.config?.description ?? '').includes(HOLD)));
    } finally {
      await context.close();
    }
  });
});
