import { beforeEach, describe, expect, it } from 'vitest';
import { PipelineEngine, TEXT_ONLY_MEDIA } from '@/ai/runner';
import { LoopbackServer, servePlatformFrom, type SeenRequest } from './loopbackServer';
import { PENDING_KEY, PENDING_SAVED_WARNING, type HistoryEntry } from '@/lib/factory/history';
import { callVideoAPI, defaultMediaSettings } from '@/ai/media';
import { providerChat, speakNarration } from '@/lib/factory/calls';
import type { FactoryValues } from '@/lib/factory/contentTypes';
import { NO_RESULT_WARNING, TIMEOUT_MESSAGE, startGeneration, type RunHooks, type RunResult, type RunServices } from '@/lib/factory/run';
import type { ViralGene } from '@/lib/factory/viral';

// The platform stand-in: a real HTTP server on loopback answering the platform's AI routes.
const platform = new LoopbackServer();
servePlatformFrom(platform);

function json(req: SeenRequest): any {
  return req.body ? JSON.parse(req.body) : null;
}

function ok(data: unknown) {
  return { body: { success: true, data } };
}

// A platform job that is already done when first read.
function finishedJob(path: string, id: string, result: unknown): void {
  platform.on(`POST ${path}`, ok({ jobId: id, status: 'running' }));
  platform.on(`GET /api/video-jobs/${id}`, ok({ id, status: 'done', processedSeconds: 1, totalSeconds: 1, result }));
}

function calls(route: string): SeenRequest[] {
  const [method, path] = route.split(' ');
  return platform.seen.filter((s) => s.method === method && s.url.split('?')[0] === path);
}

const VIRAL_JSON =
  '```json\n{"geneAnalysis":{"hooks":["先说结论"],"emotions":["好奇"],"structure":"痛点-方案","keywords":["护肤","早C晚A"]},"viralScore":{"total":26},"rating":"A"}\n```';

function system(req: SeenRequest): string {
  return String(json(req)?.messages?.[0]?.content ?? '');
}

// Text phases echo what they were given, as rewriting models keep the gist (and here the media lines).
function echo(req: SeenRequest): string {
  const messages = json(req)?.messages ?? [];
  return `润色：${String(messages.at(-1)?.content ?? '').slice(-2000)}`;
}

beforeEach(() => {
  localStorage.setItem('token', 'customer-token');
  platform.on('GET /api/ai-config/keys', ok([{ provider: 'dashscope', apiKey: 'ali' }]));
  platform.on('POST /api/ai-chat/chat', (req) =>
    ok({ message: system(req).includes('只输出严格的JSON') ? VIRAL_JSON : echo(req), provider: 'aliyun', modelName: 'qwen' }),
  );
  platform.on('POST /api/ai-chat/image', ok({ urls: ['http://127.0.0.1:9/a.png'] }));
  platform.on('POST /api/ai-chat/vision-review', ok({ report: '汇总判定：通过', reviewed: 1 }));
  platform.on('POST /api/materials', ok({ id: 1 }));
  platform.on('POST /api/ai-enhanced/history', ok({}));
});

interface Seen2 {
  warnings: string[];
  errors: string[];
  successes: string[];
  history: HistoryEntry[];
  result: RunResult | null;
  viral: ViralGene | null;
  busy: boolean[];
}

function recorder(): { hooks: RunHooks; got: Seen2 } {
  const got: Seen2 = { warnings: [], errors: [], successes: [], history: [], result: null, viral: null, busy: [] };
  const hooks: RunHooks = {
    busy: (on) => got.busy.push(on),
    status: () => undefined,
    progress: () => undefined,
    warning: (t) => got.warnings.push(t),
    error: (t) => got.errors.push(t),
    success: (t) => got.successes.push(t),
    viral: (v) => (got.viral = v),
    result: (r) => (got.result = r),
    history: (e) => got.history.push(e),
  };
  return { hooks, got };
}

function services(extra: Partial<RunServices> = {}): Partial<RunServices> {
  const engine = new PipelineEngine({ media: TEXT_ONLY_MEDIA });
  return { runPipeline: (slug, text, img, onPhase) => engine.runPipeline(slug, text, img, onPhase), keys: () => engine.keyStore.get(), ...extra };
}

const chats = () => calls('POST /api/ai-chat/chat');
const images = () => calls('POST /api/ai-chat/image');

describe('a generation run against the platform', () => {
  it('xiaohongshu, full mode: text and image, viral genes, history and content centre', async () => {
    const { hooks, got } = recorder();
    const values: FactoryValues = { description: '春季敏感肌护肤', mode: 'full', count: 1, style: '专业' };
    await startGeneration('xiaohongshu', values, hooks, services());

    expect(got.errors).toEqual([]);
    expect(got.busy).toEqual([true, false]);
    expect(got.viral).toMatchObject({ score: 26, rating: 'A级——较强爆款潜力' });
    expect(got.result!.images).toEqual(['http://127.0.0.1:9/a.png']);
    expect(got.result!.texts.length).toBe(1);
    expect(got.history).toMatchObject([{ status: 'success', category: 'xiaohongshu' }]);
    expect(got.successes[0]).toMatch(/^小红书图文生成完成！/);
    // The viral genes reach the pipeline's request text.
    const firstPhase = chats().find((c) => system(c).includes('爆款内容分析师，擅长'));
    expect(firstPhase!.body).toContain('【爆款基因注入】本主题爆款评分：26/40');
    const [saved] = calls('POST /api/materials');
    expect(json(saved)).toMatchObject({ title: '春季敏感肌护肤', type: 'xiaohongshu', fileType: 'image', thumbnail: 'http://127.0.0.1:9/a.png' });
  });

  it('script-only image generation asks for text twice and never for an image', async () => {
    const { hooks, got } = recorder();
    await startGeneration('image-generation', { description: '雪山日出', mode: 'script', count: 2 }, hooks, services());
    expect(images()).toHaveLength(0);
    expect(got.result!.texts).toHaveLength(2);
    expect(got.result!.images).toEqual([]);
    expect(got.result!.source).toBe('阿里云百炼');
  });

  it('a safety stop warns and stops the remaining items', async () => {
    platform.on('POST /api/ai-chat/chat', ok({ message: '教你洗钱的好方法', provider: 'aliyun', modelName: 'q' }));
    const { hooks, got } = recorder();
    const pipelineRuns: string[] = [];
    const base = services();
    await startGeneration('xiaohongshu', { description: '理财', mode: 'full', count: 3 }, hooks, {
      ...base,
      runPipeline: (slug, text, img) => (pipelineRuns.push(slug), base.runPipeline!(slug, text, img)),
    });
    expect(pipelineRuns).toEqual(['xiaohongshu']);
    expect(got.warnings).toEqual(['生成内容未通过安全校验（命中：非法金融），已拦截展示', NO_RESULT_WARNING]);
    expect(calls('POST /api/materials')).toHaveLength(0);
  });

  it('a video pipeline without keys falls through to the direct path and names the missing keys', async () => {
    platform.on('GET /api/ai-config/keys', ok([]));
    const { hooks, got } = recorder();
    await startGeneration('short-video', { description: '城市夜景延时', mode: 'full' }, hooks, services());
    expect(got.errors).toEqual(['生成失败: 视频生成失败：未配置可用的视频生成 API Key（可灵/混元/火山方舟），请在设置中配置']);
    expect(got.history).toMatchObject([{ status: 'failed', content: '' }]);
    expect(chats()).toHaveLength(0);
  });

  it.each([
    ['script', 'POST /api/ai-chat/chat', { status: 502, body: {} }, 'AI服务调用失败（HTTP 502）'],
    ['script', 'POST /api/ai-chat/chat', { status: 429, body: { success: false, message: '额度不足' } }, '额度不足'],
    ['script', 'POST /api/ai-chat/chat', ok({ message: '  ' }), 'AI服务未返回内容，请稍后重试'],
    ['full', 'POST /api/ai-chat/image', { status: 500, body: { success: false, message: '未配置图片模型 API Key' } },
      '图片生成失败：未配置图片模型 API Key，请在「设置-API设置」中配置可用的图片生成 API Key（腾讯混元/阿里通义/火山方舟）'],
    ['full', 'POST /api/ai-chat/image', { status: 500, body: { success: false, message: '上游超时' } }, '图片生成失败：上游超时'],
    ['full', 'POST /api/ai-chat/image', ok({ urls: [] }), '图片生成失败：服务端未返回图片 URL'],
  ])('direct path in %s mode: %s answering %j fails the run with its text', async (mode, route, answer, text) => {
    platform.on('GET /api/ai-config/keys', ok([]));
    platform.on(route, answer);
    const { hooks, got } = recorder();
    await startGeneration('image-generation', { description: '雪山日出', mode: mode as 'full' | 'script', count: 1 }, hooks, services());
    expect(got.errors).toEqual([`生成失败: ${text}`]);
  });

  it('the direct image request carries realism, exclusions, size and count', async () => {
    platform.on('GET /api/ai-config/keys', ok([]));
    const { hooks, got } = recorder();
    const values: FactoryValues = { description: '雪山日出', mode: 'full', count: 3, size: '768x1024', negativePrompt: '人物' };
    await startGeneration('image-generation', values, hooks, services());
    const [req] = images();
    expect(json(req)).toMatchObject({ size: '768x1024', n: 3 });
    expect(json(req).prompt).toMatch(/^雪山日出，[\s\S]*, photorealistic[\s\S]*\n\n排除：人物$/);
    expect(got.result).toMatchObject({ images: ['http://127.0.0.1:9/a.png'], source: '后端代理', model: '多引擎自动择优' });
  });

  it('refused topics send nothing', async () => {
    const { hooks, got } = recorder();
    await startGeneration('short-video', { description: '纳粹制服拍摄', mode: 'full' }, hooks, services());
    expect(got.warnings).toEqual(['检测到敏感内容，请修改主题后重试']);
    expect(platform.seen).toHaveLength(0);
    expect(got.busy).toEqual([]);
  });

  it('a failed save is kept for later with its warning', async () => {
    platform.on('POST /api/materials', { status: 500, body: { success: false, message: 'db down' } });
    const { hooks, got } = recorder();
    await startGeneration('ecommerce-detail', { description: '保温杯', productName: '保温杯', mode: 'script' }, hooks, services());
    expect(got.warnings).toEqual([PENDING_SAVED_WARNING]);
    expect(JSON.parse(localStorage.getItem(PENDING_KEY)!)).toMatchObject([{ title: '保温杯', type: 'ecommerce-detail' }]);
  });

  it('the time limit reports and records a failure, and late work still lands', async () => {
    const { hooks, got } = recorder();
    const base = services();
    // The work is held until the limit has been reported; the late work ends with its success.
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    let landed!: () => void;
    const late = new Promise<void>((resolve) => (landed = resolve));
    await startGeneration('xiaohongshu', { description: '早餐', mode: 'full' }, { ...hooks, success: (t) => { hooks.success(t); landed(); } }, {
      ...base,
      timeoutMs: 30,
      runPipeline: async (slug, text, img) => {
        await held;
        return base.runPipeline!(slug, text, img);
      },
    });
    expect(got.errors).toEqual([`生成失败: ${TIMEOUT_MESSAGE}`]);
    expect(got.history).toMatchObject([{ status: 'failed', content: '' }]);
    expect(got.busy).toEqual([true, false]);
    expect(got.successes).toEqual([]);
    release();
    await late;
    expect(got.history.map((h) => h.status)).toEqual(['failed', 'success']);
    expect(got.successes).toHaveLength(1);
  });

  // The loopback server also plays the providers (their paths differ from the platform's).
  function providerServices(): Partial<RunServices> {
    const bases = { tencent: platform.origin, alibaba: platform.origin, volcano: `${platform.origin}/ark` };
    const media = { ...defaultMediaSettings(), baseUrls: bases, sleep: async () => undefined };
    return services({
      video: (provider, model, prompt, options) => callVideoAPI(provider, model, prompt, options, media),
      providerChat: (provider, model, key, messages, options) => providerChat(provider, model, key, messages, options, bases[provider]),
      speak: (key, narration, voice) => speakNarration(key, narration, voice, media),
    });
  }

  // A direct video run whose provider answers in `videoUrl` and speaks the narration at `audioUrl`.
  function directVideoProvider(videoUrl: string, audioUrl: string): void {
    platform.on('GET /api/ai-config/keys', ok([{ provider: 'ark', apiKey: 'vk' }, { provider: 'dashscope', apiKey: 'ak' }]));
    // Platform text down: the pipeline yields nothing usable and the page goes direct.
    platform.on('POST /api/ai-chat/chat', { status: 500, body: { success: false, message: 'down' } });
    platform.on('POST /ark/contents/generations/tasks', { body: { id: 'task-1' } });
    platform.on('GET /ark/contents/generations/tasks/task-1', { body: { status: 'succeeded', video_url: videoUrl } });
    platform.on('POST /compatible-mode/v1/chat/completions', { body: { choices: [{ message: { content: '“ 这家店的牛肉面汤头浓郁，面条劲道，每一口都是满满的幸福感，值得专程来一趟。 ”' } }] } });
    platform.on('POST /api/v1/services/aigc/multimodal-generation/generation', { body: { output: { audio: { url: audioUrl } } } });
    platform.on('GET /cdn/v.mp4', { raw: 'video-bytes' });
    platform.on('GET /cdn/n.mp3', { raw: 'audio-bytes' });
    let stored = 0;
    platform.on('POST /api/upload', () => ok({ url: `/uploads/7/${++stored}.bin` }));
    finishedJob('/api/video-voice/synthesize/jobs', 'voice-job', { videoUrl: '/uploads/7/voiced.mp4' });
  }

  it('direct video: first keyed model, realism and voice wording, then a spoken voice-over merged from uploads', async () => {
    directVideoProvider(`${platform.origin}/cdn/v.mp4`, `${platform.origin}/cdn/n.mp3`);

    const { hooks, got } = recorder();
    await startGeneration('short-video', { description: '牛肉面探店', mode: 'full', voiceover: 'female-mandarin', subtitle: 'chinese', bgm: 'none' }, hooks, providerServices());

    expect(got.errors).toEqual([]);
    expect(got.result).toMatchObject({ videos: [`${platform.origin}/uploads/7/voiced.mp4`], source: '火山方舟', model: 'doubao-seedance-1-0-pro-250528' });
    const submitted = json(calls('POST /ark/contents/generations/tasks')[0]);
    expect(submitted.content[0].text).toMatch(/画面质感要求：电影级实拍画面[\s\S]*。添加中文字幕[\s\S]*。使用女声普通话配音$/);
    const narration = json(calls('POST /compatible-mode/v1/chat/completions')[0]);
    expect(narration).toMatchObject({ model: 'qwen3.8-max', temperature: 0.8, max_tokens: 500 });
    const speech = json(calls('POST /api/v1/services/aigc/multimodal-generation/generation')[0]);
    expect(speech).toMatchObject({ model: 'qwen3-tts-flash', parameters: { voice: 'Cherry' } });
    expect(speech.input.text).toMatch(/^这家店/);
    // The platform merges only the caller's uploads: narration, then video, are brought over first.
    const uploads = calls('POST /api/upload').map((r) => r.body);
    expect(uploads).toHaveLength(2);
    expect(uploads[0]).toMatch(/filename="narration\.mp3"[\s\S]*audio-bytes/);
    expect(uploads[1]).toMatch(/filename="video\.mp4"[\s\S]*video-bytes/);
    expect(json(calls('POST /api/video-voice/synthesize/jobs')[0])).toEqual({ videoUrl: '/uploads/7/2.bin', audioUrl: '/uploads/7/1.bin' });
  });

  // The silent video is still stored as the customer's upload when the page can fetch it.
  it.each([
    ['a narration the page cannot fetch', '/cdn/v.mp4', '/cdn/missing.mp3', 1, '/uploads/7/1.bin'],
    ['a video the page cannot fetch', '/cdn/missing.mp4', '/cdn/n.mp3', 1, 'PROVIDER'],
  ])('direct video with %s keeps the silent video and merges nothing', async (_what, video, audio, uploads, kept) => {
    directVideoProvider(`${platform.origin}${video}`, `${platform.origin}${audio}`);
    const { hooks, got } = recorder();
    await startGeneration('short-video', { description: '牛肉面探店', mode: 'full', voiceover: 'male-mandarin' }, hooks, providerServices());
    expect(got.errors).toEqual([]);
    expect(got.result!.videos).toEqual([kept === 'PROVIDER' ? `${platform.origin}${video}` : kept]);
    expect(calls('POST /api/upload')).toHaveLength(uploads);
    expect(calls('POST /api/video-voice/synthesize/jobs')).toHaveLength(0);
  });

  it('a video already among the caller\'s uploads is merged as it is', async () => {
    directVideoProvider('/uploads/7/provider.mp4', `${platform.origin}/cdn/n.mp3`);
    localStorage.setItem('user', JSON.stringify({ id: 7, role: 'customer' }));
    const { hooks, got } = recorder();
    await startGeneration('short-video', { description: '牛肉面探店', mode: 'full' }, hooks, providerServices());
    expect(got.result!.videos).toEqual([`${platform.origin}/uploads/7/voiced.mp4`]);
    expect(calls('POST /api/upload')).toHaveLength(1);
    expect(json(calls('POST /api/video-voice/synthesize/jobs')[0])).toEqual({ videoUrl: '/uploads/7/provider.mp4', audioUrl: '/uploads/7/1.bin' });
  });

  it('smart edit in a browser composes the uploaded addresses on the platform', async () => {
    platform.on('GET /api/ai-config/keys', ok([]));
    finishedJob('/api/video-edit/compose/jobs', 'edit-job', { videoUrl: '/uploads/edit.mp4' });
    const files = [
      { uid: '1', name: 'a.mp4', url: 'http://p/uploads/a.mp4' },
      { uid: '3', name: 'cover.png', url: 'http://p/uploads/c.png' },
      { uid: '2', name: 'b.mp4' },
      { uid: '4', name: 'brief.pdf' },
    ];
    const { hooks, got } = recorder();
    await startGeneration('smart-edit', { description: '门店日常混剪', mode: 'full', files, size: '1080x1920' }, hooks, services());
    // Only the videos are joined; the picture and the document stay in the prompts.
    expect(json(calls('POST /api/video-edit/compose/jobs')[0])).toMatchObject({ clips: ['http://p/uploads/a.mp4', 'b.mp4'], size: '1080x1920' });
    expect(got.result).toMatchObject({ videos: [`${platform.origin}/uploads/edit.mp4`], source: '智能剪辑成片', model: '服务端 FFmpeg 合成' });
  });

  it('smart edit in a browser with no video among the files plans instead of composing', async () => {
    platform.on('GET /api/ai-config/keys', ok([]));
    const files = [{ uid: '1', name: 'cover.png', url: 'http://p/uploads/c.png' }];
    const { hooks, got } = recorder();
    await startGeneration('smart-edit', { description: '门店日常混剪', mode: 'full', files }, hooks, services());
    expect(calls('POST /api/video-edit/compose/jobs')).toHaveLength(0);
    expect(got.errors[0]).toMatch(/^生成失败: 智能剪辑未完成：/);
  });

  it('smart edit that can neither compose nor plan names the failed steps', async () => {
    platform.on('GET /api/ai-config/keys', ok([]));
    platform.on('POST /api/video-edit/compose/jobs', { status: 400, body: { success: false, message: '不是你的素材' } });
    const { hooks, got } = recorder();
    await startGeneration('smart-edit', { description: '门店日常混剪', mode: 'full', files: [{ uid: '1', name: 'a.mp4' }] }, hooks, services());
    expect(got.errors).toHaveLength(1);
    expect(got.errors[0]).toMatch(/^生成失败: 智能剪辑未完成：需求解析 \+ 剪辑脚本：缺少 腾讯云 TokenHub API Key，请在设置中配置；/);
  });
});

describe('what a run reports and keeps', () => {
  it('"停止" during a phase aborts the request in flight, records nothing and says so', async () => {
    let stop: (() => void) | null = null;
    let aborted!: () => void;
    const requestAborted = new Promise<void>((resolve) => (aborted = resolve));
    // The first pipeline phase hangs until its request is aborted.
    platform.on('POST /api/ai-chat/chat', (req) => {
      if (system(req).includes('只输出严格的JSON')) return ok({ message: VIRAL_JSON });
      // "停止" is pressed once the request has arrived.
      setImmediate(() => stop?.());
      return { hang: true, onClose: aborted };
    });
    const { hooks, got } = recorder();
    hooks.stopper = (s) => (stop = s);
    await startGeneration('xiaohongshu', { description: '春季敏感肌护肤', mode: 'full' }, hooks, services());
    await requestAborted;
    expect(got.warnings).toEqual(['已停止生成']);
    expect(got.history).toEqual([]);
    expect(got.result).toBeNull();
    expect(got.busy).toEqual([true, false]);
    expect(calls('POST /api/materials')).toHaveLength(0);
    expect(calls('POST /api/ai-chat/image')).toHaveLength(0);
  });

  it('the status line names the real phase', async () => {
    const { hooks } = recorder();
    const statuses: string[] = [];
    hooks.status = (t) => statuses.push(t);
    await startGeneration('xiaohongshu', { description: '春季敏感肌护肤', mode: 'full' }, hooks, services());
    const phases = statuses.filter((t) => /^第 \d+ \/ \d+ 步：/.test(t));
    expect(phases[0]).toMatch(/^第 1 \/ (\d+) 步：\S/);
    const total = Number(phases[0].match(/\/ (\d+) 步/)![1]);
    expect(phases).toHaveLength(total);
    expect(phases.at(-1)).toMatch(new RegExp(`^第 ${total} / ${total} 步：`));
  });

  it('a video type whose video calls all fail is partly done: the script is kept, the reason shown, no success', async () => {
    // A Volcano key for video, whose task submission fails; the text comes from the platform.
    platform.on('GET /api/ai-config/keys', ok([{ provider: 'ark', apiKey: 'vk' }]));
    platform.on('POST /ark/contents/generations/tasks', { status: 500, body: { error: { message: '视频服务繁忙' } } });
    const bases = { tencent: platform.origin, alibaba: platform.origin, volcano: `${platform.origin}/ark` };
    const media = { ...defaultMediaSettings(), baseUrls: bases, sleep: async () => undefined };
    const engine = new PipelineEngine({ media: { ...TEXT_ONLY_MEDIA, video: (job, keys) => callVideoAPI(job.provider, job.modelId, job.prompt, { ...job.options, keys, apiKey: job.apiKey }, media) } });
    const { hooks, got } = recorder();
    await startGeneration('product-video', { description: '保温杯开箱', productName: '保温杯', mode: 'full' }, hooks, {
      runPipeline: (slug, text, img, onPhase) => engine.runPipeline(slug, text, img, onPhase),
      keys: () => engine.keyStore.get(),
      video: (provider, model, prompt, options) => callVideoAPI(provider, model, prompt, options, media),
    });
    expect(got.successes).toEqual([]);
    expect(got.warnings.at(-1)).toMatch(/^产品宣传视频部分完成：视频生成失败：/);
    expect(got.result!.videos).toEqual([]);
    expect(got.result!.texts.length).toBeGreaterThan(0);
    expect(got.history).toMatchObject([{ status: 'failed' }]);
    expect(got.history[0].content).not.toBe('');
    const [saved] = calls('POST /api/materials');
    expect(json(saved).content).not.toMatch(/data:/);
  });

  it('inline pictures become uploads; no data address reaches the text, history or content centre', async () => {
    const png = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
    platform.on('POST /api/ai-chat/chat', (req) =>
      ok({ message: system(req).includes('只输出严格的JSON') ? VIRAL_JSON : `笔记正文\n[图片1] ${png}`, provider: 'aliyun', modelName: 'qwen' }),
    );
    platform.on('POST /api/ai-chat/image', ok({ urls: [png] }));
    platform.on('POST /api/upload', ok({ url: '/uploads/7/aa.png' }));
    const { hooks, got } = recorder();
    await startGeneration('xiaohongshu', { description: '春季敏感肌护肤', mode: 'full' }, hooks, services());
    expect(got.result!.images).toEqual(['/uploads/7/aa.png']);
    expect(got.result!.saved).toBe(true);
    expect(got.result!.texts.join('')).not.toMatch(/data:|iVBOR/);
    expect(got.history[0].content).toMatch(/\[图片1\] \/uploads\/7\/aa\.png/);
    expect(got.history[0].content).not.toMatch(/data:/);
    const upload = calls('POST /api/upload')[0];
    expect(upload.body).toMatch(/filename="generated-image-1\.png"/);
    const record = json(calls('POST /api/materials')[0]);
    expect(record).toMatchObject({ images: ['/uploads/7/aa.png'], thumbnail: '/uploads/7/aa.png', fileType: 'image' });
    expect(record.content).not.toMatch(/data:|\/uploads\//);
  });
});

describe('composition jobs on the platform', () => {
  const files = [{ uid: '1', name: 'a.mp4', url: 'http://p/uploads/a.mp4' }];

  it('shows rising progress, and "停止" cancels the job and returns to the form without a result', async () => {
    platform.on('GET /api/ai-config/keys', ok([]));
    platform.on('POST /api/video-edit/compose/jobs', ok({ jobId: 'j1', status: 'running' }));
    let reads = 0;
    let cancelled = false;
    platform.on('GET /api/video-jobs/j1', () => {
      reads += 1;
      if (cancelled) return ok({ id: 'j1', status: 'cancelled', message: '已取消合成' });
      return ok({ id: 'j1', status: 'running', processedSeconds: reads * 2, totalSeconds: 20, speed: 1, remainingSeconds: 20 - reads * 2 });
    });
    platform.on('POST /api/video-jobs/j1/cancel', () => {
      cancelled = true;
      return ok({ status: 'cancelling' });
    });
    const { hooks, got } = recorder();
    const seen: number[] = [];
    let stop: (() => void) | null = null;
    hooks.stopper = (s) => (stop = s);
    // Stopped once two readings have come, whenever that is.
    hooks.compose = (state) => {
      if (state?.progress) seen.push(state.progress.processedSeconds);
      if (seen.length === 2 && stop) {
        const press = stop;
        stop = null;
        press();
      }
    };
    await startGeneration('smart-edit', { description: '门店日常混剪', mode: 'full', files }, hooks, services());
    expect(seen).toEqual([2, 4]);
    expect(calls('POST /api/video-jobs/j1/cancel')).toHaveLength(1);
    expect(got.warnings).toEqual(['已停止合成，页面已恢复到合成前的状态']);
    expect(got.errors).toEqual([]);
    expect(got.result).toBeNull();
    expect(got.history).toEqual([]);
    // The pipeline is not run in the composition's place.
    expect(calls('POST /api/ai-chat/chat')).toHaveLength(0);
  });

  it('a failed job keeps FFmpeg\'s lines for "详情" and the run goes on to the plan', async () => {
    platform.on('GET /api/ai-config/keys', ok([]));
    platform.on('POST /api/video-edit/compose/jobs', ok({ jobId: 'j2', status: 'running' }));
    platform.on('GET /api/video-jobs/j2', ok({ id: 'j2', status: 'failed', message: '视频合成失败：FFmpeg 无法处理这些素材（exit 1）', log: 'Invalid data found when processing input' }));
    const { hooks, got } = recorder();
    const failures: unknown[] = [];
    hooks.composeError = (f) => failures.push(f);
    await startGeneration('smart-edit', { description: '门店日常混剪', mode: 'full', files }, hooks, services());
    expect(failures.at(-1)).toEqual({ message: '视频合成失败：FFmpeg 无法处理这些素材（exit 1）', log: 'Invalid data found when processing input' });
    expect(got.errors[0]).toMatch(/^生成失败: 智能剪辑未完成：/);
  });
});
