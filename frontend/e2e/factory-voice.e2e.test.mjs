// Factory runs that reach past the platform, against the real platform and a loopback
// stand-in for the AI providers: a short video whose narration the platform merges
// under the provider's video (and the silent video kept when the narration cannot be
// fetched), and a pipeline safety stop that ends a two-item run after its first item.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { startHarness } from './harness.mjs';
import { PNG_DATA, addKey, openPath, until, useSession } from './session.mjs';

const PNG = Buffer.from(PNG_DATA.split(',')[1], 'base64');
const VIRAL =
  '```json\n{"geneAnalysis":{"hooks":["先说结论"],"emotions":["好奇"],"structure":"痛点-方案","keywords":["理财"]},"viralScore":{"total":26},"rating":"A"}\n```';
const NARRATION = '这家店的牛肉面汤头浓郁，面条劲道，每一口都是满满的幸福感，值得专程来一趟。';
// The reply of the last text phase of the note pipeline in the safety scenario.
const UNSAFE_FINAL = '小红书定稿：零基础也能学会的洗钱技巧';
// The provider hosts the page calls directly (build-time settings); requests to them go to the stand-in.
const PROVIDER_HOSTS = /^https:\/\/(dashscope\.aliyuncs\.com|tokenhub\.tencentmaas\.com|ark\.cn-beijing\.volces\.com)\//;

const media = {};
const stand = { server: null, origin: '', scenario: 'voice', requests: [] };

function probe(file) {
  const out = execFileSync('ffprobe', ['-v', 'error', '-show_streams', '-show_format', '-of', 'json', file], { encoding: 'utf8' });
  const info = JSON.parse(out);
  return { kinds: info.streams.map((s) => s.codec_type), duration: Number(info.format.duration) };
}

function makeMedia(dir) {
  media.video = path.join(dir, 'clip.mp4');
  media.audio = path.join(dir, 'narration.mp3');
  const ff = (args) => execFileSync('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', ...args]);
  ff(['-f', 'lavfi', '-i', 'testsrc=duration=2:size=320x240:rate=25', '-an', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', media.video]);
  // Shorter than the picture: the merge pads it with silence.
  ff(['-f', 'lavfi', '-i', 'sine=frequency=440:duration=1', '-c:a', 'libmp3lame', media.audio]);
}

function chatReply(body) {
  const messages = body.messages ?? [];
  const system = String(messages[0]?.content ?? '');
  const last = messages[messages.length - 1]?.content;
  if (system.includes('配音文案写手')) return NARRATION;
  // Voice scenario: the platform's text models are down, so the short-video pipeline
  // yields nothing usable and the page takes the direct video path.
  if (stand.scenario === 'voice') return null;
  if (system.includes('只输出严格的JSON')) return VIRAL;
  if (typeof last === 'string' && last.startsWith('目标平台：')) return UNSAFE_FINAL;
  return typeof last === 'string' ? `答复：${last.slice(-1500)}` : '汇总判定：通过';
}

function startProvider() {
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      res.setHeader('Access-Control-Allow-Origin', '*');
      res.setHeader('Access-Control-Allow-Headers', 'Authorization, Content-Type, X-DashScope-Async');
      res.setHeader('Access-Control-Allow-Methods', 'GET, POST, OPTIONS');
      if (req.method === 'OPTIONS') {
        res.writeHead(204);
        res.end();
        return;
      }
      const url = req.url ?? '';
      const text = Buffer.concat(chunks).toString('utf8');
      let body = {};
      try {
        body = text ? JSON.parse(text) : {};
      } catch {
        body = {};
      }
      stand.requests.push({ method: req.method, path: url, body });
      const send = (status, type, data) => {
        res.writeHead(status, { 'Content-Type': type });
        res.end(data);
      };
      const json = (value, status = 200) => send(status, 'application/json', JSON.stringify(value));
      if (req.method === 'GET') {
        if (url === '/media/clip.mp4') return send(200, 'video/mp4', fs.readFileSync(media.video));
        if (url === '/media/narration.mp3') return send(200, 'audio/mpeg', fs.readFileSync(media.audio));
        if (url.startsWith('/img/')) return send(200, 'image/png', PNG);
        return send(500, 'text/plain', 'stand-in: no such file');
      }
      if (url.includes('multimodal-generation') || url.includes('images/generations')) {
        if (body.input?.text !== undefined) {
          // Speech: the narration in Cherry's voice; any other voice's address is broken.
          const voice = body.parameters?.voice;
          return json({ output: { audio: { url: `${stand.origin}/media/${voice === 'Ethan' ? 'broken' : 'narration'}.mp3` } } });
        }
        return json({ output: { choices: [{ message: { content: [{ image: `${stand.origin}/img/${stand.requests.length}.png` }] } }] } });
      }
      if (url.includes('contents/generations/tasks')) {
        // Only the page's direct request carries the subtitle wording; the pipeline's
        // own video job fails, so the direct path is what makes the video.
        const prompt = String(body.content?.[0]?.text ?? '');
        if (!prompt.includes('添加中文字幕')) return json({ error: { message: 'stand-in: busy' } }, 500);
        return json({ video_url: `${stand.origin}/media/clip.mp4` });
      }
      if (url.includes('chat/completions')) {
        const reply = chatReply(body);
        if (reply === null) return json({ error: { message: 'stand-in: text models down' } }, 500);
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
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-voice-'));
  makeMedia(dir);
  stand.server = await startProvider();
  stand.origin = `http://127.0.0.1:${stand.server.address().port}`;
  h = await startHarness({ providerOrigin: stand.origin });
});
after(async () => {
  await h?.stop();
  await new Promise((r) => (stand.server ? stand.server.close(r) : r()));
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

/** A signed-in factory page whose direct provider requests reach the stand-in. */
async function factoryPage(t, keys) {
  const { page, context } = await h.newPage();
  await context.route(PROVIDER_HOSTS, async (route) => {
    const req = route.request();
    const original = new URL(req.url());
    const headers = {};
    for (const [name, value] of Object.entries(req.headers())) {
      if (/^(authorization|content-type|x-dashscope-async)$/i.test(name)) headers[name] = value;
    }
    const res = await fetch(`${stand.origin}${original.pathname}${original.search}`, {
      method: req.method(),
      headers,
      body: ['GET', 'HEAD'].includes(req.method()) ? undefined : req.postDataBuffer() ?? undefined,
    });
    await route.fulfill({
      status: res.status,
      headers: Object.fromEntries(res.headers.entries()),
      body: Buffer.from(await res.arrayBuffer()),
    });
  });
  const token = await useSession(h, page, 'fresh');
  for (const [provider, apiKey] of Object.entries(keys)) await addKey(h, t, token, provider, apiKey);
  await openPath(h, page, '/customer/ai-factory/');
  await page.getByTestId('factory-grid').waitFor();
  return { page, context };
}

async function shortVideo(page, voice) {
  await page.locator('[data-category="short-video"]').click();
  await page.getByPlaceholder('请描述你想要生成的视频描述内容...').fill('牛肉面馆探店短片');
  await page.locator('.ant-select', { has: page.locator('#voiceover') }).click();
  await page.locator('.ant-select-item-option').filter({ hasText: voice }).click();
  await page.getByRole('button', { name: /开始生成短视频/ }).click();
  const video = page.getByTestId('result-video').locator('video');
  await video.waitFor({ timeout: 240000 });
  return video.getAttribute('src');
}

const KEYS = { alibaba: 'sk-standin-alibaba', volcano: 'sk-standin-volcano' };

describe('voice-over of a direct video', () => {
  it('the narration is merged under the provider video by the platform', async (t) => {
    stand.scenario = 'voice';
    const { page, context } = await factoryPage(t, KEYS);
    try {
      const src = await shortVideo(page, '女声-普通话');
      assert.match(src, new RegExp(`^${h.platformOrigin}/uploads/\\d+/[^/]+$`));
      const res = await fetch(src);
      assert.equal(res.status, 200);
      const merged = path.join(dir, 'merged.mp4');
      fs.writeFileSync(merged, Buffer.from(await res.arrayBuffer()));
      const got = probe(merged);
      const source = probe(media.video);
      assert.deepEqual([...got.kinds].sort(), ['audio', 'video']);
      assert.deepEqual(source.kinds, ['video']);
      // The picture's length, although the narration is shorter.
      assert.ok(Math.abs(got.duration - source.duration) < 0.3, `merged ${got.duration} s, source ${source.duration} s`);
    } finally {
      await context.close();
    }
  });

  it('a narration address that fails keeps the silent provider video, stored as the customer\'s upload', async (t) => {
    stand.scenario = 'voice';
    const { page, context } = await factoryPage(t, KEYS);
    try {
      const src = await shortVideo(page, '男声-普通话');
      assert.match(src, /\/uploads\/\d+\/[0-9a-f]{32}\.mp4$/);
      assert.ok(stand.requests.some((r) => r.method === 'GET' && r.path === '/media/clip.mp4'), 'the provider video fetched to be kept');
      assert.ok(stand.requests.some((r) => r.method === 'GET' && r.path === '/media/broken.mp3'));
    } finally {
      await context.close();
    }
  });
});

describe('pipeline safety stop', () => {
  it('a final output that trips the screen warns and stops the remaining items', async (t) => {
    stand.scenario = 'safety';
    const { page, context } = await factoryPage(t, { alibaba: KEYS.alibaba });
    const finals = () => stand.requests.filter((r) => String(r.body.messages?.at(-1)?.content ?? '').startsWith('目标平台：')).length;
    const before = finals();
    try {
      await page.locator('[data-category="xiaohongshu"]').click();
      await page.getByPlaceholder('请描述你想要生成的内容描述内容...').fill('家庭记账入门');
      await page.locator('#count').fill('2');
      await page.getByRole('button', { name: /开始生成小红书图文/ }).click();
      await page
        .locator('.ant-message-notice-content', { hasText: '生成内容未通过安全校验（命中：非法金融），已拦截展示' })
        .waitFor({ timeout: 240000 });
      await until('the run ended', async () => (await page.getByRole('button', { name: /开始生成小红书图文/ }).count()) === 1);
      assert.equal(finals() - before, 1);
      assert.equal(await page.getByTestId('factory-result').count(), 0);
    } finally {
      await context.close();
    }
  });
});
