// The pipeline runner end to end: phases, personas, failures and partial output.

import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { PipelineEngine, TEXT_ONLY_MEDIA, type MediaCalls } from '../runner';
import { StandIn, reply, type Seen } from './standIn';

const platform = new StandIn();

beforeAll(async () => {
  await platform.start();
  globalThis.__LUMORA_TEST_PLATFORM_ORIGIN__ = platform.origin;
});

afterAll(async () => {
  globalThis.__LUMORA_TEST_PLATFORM_ORIGIN__ = undefined;
  await platform.stop();
});

beforeEach(() => {
  platform.reset();
  localStorage.clear();
  localStorage.setItem('token', 'customer-token');
});

type KeyRow = { provider: string; apiKey: string };

function serveKeys(rows: KeyRow[]): void {
  platform.on('GET /api/ai-config/keys', () => ({ success: true, data: rows }));
}

const ALL_KEYS: KeyRow[] = [
  { provider: 'tokenhub', apiKey: 'tc-key' },
  { provider: 'dashscope', apiKey: 'ali-key' },
  { provider: 'ark', apiKey: 'ark-key' },
];

function system(req: Seen): string {
  return String(req.body?.messages?.[0]?.content ?? '');
}
function user(req: Seen): string {
  return String(req.body?.messages?.[1]?.content ?? '');
}

/** Chat answers by persona: the first rule whose system text contains the needle. */
function serveChat(rules: Array<[string, string | ((req: Seen) => string)]>, fallback = '普通回复'): void {
  platform.on('POST /api/ai-chat/chat', (req) => {
    for (const [needle, answer] of rules) {
      if (system(req).includes(needle)) {
        const message = typeof answer === 'function' ? answer(req) : answer;
        return { success: true, data: { message, provider: 'stand-in', modelName: 'm' } };
      }
    }
    return { success: true, data: { message: fallback, provider: 'stand-in', modelName: 'm' } };
  });
}

function engine(media: MediaCalls = TEXT_ONLY_MEDIA, clock = { t: 0 }): PipelineEngine {
  return new PipelineEngine({ media, now: () => clock.t });
}

describe('runPipeline', () => {
  it('reports an unknown template', async () => {
    const result = await engine().runPipeline('podcast', '随便写点');
    expect(result).toEqual({
      success: false,
      data: expect.objectContaining({ message: '未知类目: podcast', tasks: [] }),
    });
  });

  it('serves a keyless primary by its fallback without prefix, a failing primary with "[降级] "', async () => {
    // Only an Alibaba key: Tencent primaries fall over to Alibaba models quietly.
    serveKeys([{ provider: 'dashscope', apiKey: 'ali-key' }]);
    serveChat([]);
    const quiet = await engine().runPipeline('cartoonVideo', '一只橘猫的一天');
    const viral = quiet.data.tasks[0];
    expect(viral).toMatchObject({ phase: 'viral_analysis', success: true, modelName: 'Qwen 3.8 Max', provider: '阿里云百炼' });
    // The Tencent-preferred chat was never tried: only Alibaba preferences reached the platform.
    const prefs = platform.calls('POST /api/ai-chat/chat').map((c) => c.body.preferProvider);
    expect(new Set(prefs)).toEqual(new Set(['aliyun']));
    // Phases with no keyed alternative name the missing key.
    const video = quiet.data.tasks.find((t) => t.phase === 'video_generate')!;
    expect(video).toMatchObject({ success: false, error: '缺少 腾讯云 TokenHub API Key，请在设置中配置' });

    // With every key, the Tencent route of the platform fails: the fallback is marked.
    platform.reset();
    serveKeys(ALL_KEYS);
    platform.on('POST /api/ai-chat/chat', (req) =>
      req.body.preferProvider === 'tencent'
        ? reply(502, { success: false, message: '上游不可用' })
        : { success: true, data: { message: '回复', provider: 'x', modelName: 'y' } },
    );
    const degraded = await engine().runPipeline('cartoonVideo', '一只橘猫的一天');
    expect(degraded.data.tasks[0]).toMatchObject({ success: true, modelName: '[降级] Qwen 3.8 Max' });
    // A Volcano model has no preference field at all.
    const volcanoTried = platform.calls('POST /api/ai-chat/chat').some((c) => !('preferProvider' in c.body));
    expect(volcanoTried).toBe(false);
  });

  it('tries alternatives in order without repeats and reports the primary failure when none serves', async () => {
    serveKeys(ALL_KEYS);
    platform.on('POST /api/ai-chat/chat', () => reply(500, { success: false, message: '模型繁忙' }));
    const result = await engine().runPipeline('xiaohongshu', '秋天的穿搭');
    const first = result.data.tasks[0];
    expect(first).toMatchObject({ success: false, modelName: 'DeepSeek V4 Pro', provider: '腾讯云 TokenHub', error: '模型繁忙' });
    // viral_analysis: primary (tencent), qwen3.8-max (alibaba), doubao-seed-2.1-pro (volcano), extras repeat → 3 calls.
    const prefs = platform.calls('POST /api/ai-chat/chat').slice(0, 3).map((c) => c.body.preferProvider ?? '-');
    expect(prefs).toEqual(['tencent', 'aliyun', '-']);
    expect(platform.calls('POST /api/ai-chat/chat')[3].body.messages[1].content).toContain('大纲');
    // Only the phases that need no model succeed: nothing to enhance, nothing to review.
    expect(result.data.tasks.filter((t) => t.success).map((t) => t.phase)).toEqual(['image_enhance', 'visual_review']);
  });

  it('lets the visual review replace the working text in the xiaohongshu flow and marks the text once', async () => {
    serveKeys(ALL_KEYS);
    serveChat([
      ['爆款内容分析师', '分析：情绪价值'],
      ['内容策划', '大纲：三段'],
      ['经验丰富的创作者', '初稿正文'],
      ['小红书博主', '重写后的笔记 正向提示词：秋日街头女孩'],
      ['合规审查员', '审查通过'],
      ['严格的内容评审', '评审：自然'],
      ['风格校准师', '定稿'],
      ['多平台运营', '小红书成稿'],
    ]);
    platform.on('POST /api/ai-chat/image', () => ({
      success: true,
      data: { urls: ['http://img.test/a.png', 'http://img.test/b.png'], provider: 'p', model: 'm' },
    }));
    platform.on('POST /api/ai-chat/vision-review', () => ({
      success: true,
      data: { report: '汇总判定：通过，无违规', reviewed: 2 },
    }));
    const result = await engine().runPipeline('xiaohongshu', '秋天的穿搭');
    expect(result.data.tasks.map((t) => [t.phase, t.success])).toEqual([
      ['viral_analysis', true], ['outline', true], ['draft', true], ['anti_ai_rewrite', true],
      ['image_generate', true], ['image_enhance', true], ['visual_review', true], ['compliance_check', true],
      ['quality_review', true], ['style_calibration', true], ['platform_adapt', true],
    ]);
    const image = platform.calls('POST /api/ai-chat/image');
    // n 4 is met by asking until four distinct images or nothing new comes back.
    expect(image[0].body).toEqual({
      prompt: '秋日街头女孩',
      size: '2048x2048',
    });
    expect(image).toHaveLength(2);
    expect(platform.calls('POST /api/ai-chat/vision-review')[0].body).toEqual({
      images: ['http://img.test/a.png', 'http://img.test/b.png'],
    });
    const review = result.data.tasks[6];
    expect(review.output).toBe('【视觉安全复核】已检测 2 张图片\n汇总判定：通过，无违规');
    const compliance = platform.calls('POST /api/ai-chat/chat').find((c) => system(c).includes('合规审查员'))!;
    expect(user(compliance)).toContain('【视觉安全复核】已检测 2 张图片');
    expect(user(compliance)).not.toContain('【生成图片');
    expect(result.data.tasks[7].output).toContain('【AIGC 标识】已按监管要求附带显式 AI 生成标识');
    expect(result).toMatchObject({ success: true, data: { successCount: 11, totalCount: 11 } });
    expect(result.data.finalOutput).toBe('小红书成稿\n\n---\n【LumoraAI生成】本内容由LumoraAI生成');

    // A final text that already carries the mark is left alone.
    serveChat([['多平台运营', '成稿\n【LumoraAI生成】本内容由LumoraAI生成\n']], '中间稿');
    const again = await engine().runPipeline('xiaohongshu', '秋天的穿搭');
    expect(again.data.finalOutput).toBe('成稿\n【LumoraAI生成】本内容由LumoraAI生成\n');
  });

  it('fails the visual review on a violating verdict and keeps the working text', async () => {
    serveKeys(ALL_KEYS);
    serveChat([['AI绘画提示词工程师', '正向提示词：一只猫']], '文本');
    platform.on('POST /api/ai-chat/image', () => ({ success: true, data: { imageUrl: 'http://img.test/c.png' } }));
    platform.on('POST /api/ai-chat/vision-review', () => ({ success: true, data: { report: '汇总判定：存在违规（暴露）' } }));
    const result = await engine().runPipeline('image', '猫');
    const review = result.data.tasks.find((t) => t.phase === 'visual_review')!;
    expect(review).toMatchObject({ success: false, error: '图片视觉安全复核未通过：汇总判定：存在违规（暴露）' });
    // Every alternative failed the same way, so none is reported as serving.
    expect(review.modelName).toBe('混元 Vision 2.0');
    const select = result.data.tasks.find((t) => t.phase === 'image_select')!;
    expect(select.output).toContain('【择优结果】唯一图片: http://img.test/c.png');
  });

  it('stops the output on the final screen', async () => {
    serveKeys(ALL_KEYS);
    serveChat([['多平台运营', '教你如何洗钱的成稿']], '正常内容');
    const result = await engine().runPipeline('ecommerce', '保温杯');
    const last = result.data.tasks[result.data.tasks.length - 1];
    expect(last).toEqual({
      phase: 'final_safety',
      label: '最终安全校验',
      success: false,
      modelName: 'local-scan',
      provider: '本地规则',
      duration: 0,
      outputPreview: '',
      output: '',
      error: '最终输出命中违禁内容（非法金融），已拦截',
    });
    expect(result.success).toBe(false);
    expect(result.data.finalOutput).toBe('');
    expect(result.data.message).toBe('生成内容未通过安全校验（命中：非法金融），已拦截展示');
  });

  it('blocks a compliance phase on screen hits before asking any model', async () => {
    serveKeys(ALL_KEYS);
    serveChat([['萌系风格的写手', '黑客随后发起攻击']], '普通');
    const result = await engine().runPipeline('cartoonVideo', '猫');
    const compliance = result.data.tasks.find((t) => t.phase === 'compliance_check')!;
    expect(compliance).toMatchObject({ success: false, error: '内容安全审查未通过（命中：网络犯罪），本次生成已拦截' });
    expect(platform.calls('POST /api/ai-chat/chat').some((c) => system(c).includes('合规审查员'))).toBe(false);
  });
});

describe('realism retakes', () => {
  // Video jobs go to a stand-in provider over real HTTP.
  const videos: MediaCalls = {
    ...TEXT_ONLY_MEDIA,
    async video(job) {
      const res = await fetch(`${platform.origin}/provider/video`, {
        method: 'POST',
        headers: { Authorization: `Bearer ${job.apiKey}`, 'Content-Type': 'application/json' },
        body: JSON.stringify({ model: job.modelId, prompt: job.prompt }),
      });
      return ((await res.json()) as { url: string }).url;
    },
  };

  function serveVideos(): void {
    let n = 0;
    platform.on('POST /provider/video', () => ({ url: `http://video.test/v${++n}.mp4` }));
    platform.on('POST /api/video-edit/aigc-badge', (req) => ({
      success: true,
      data: { videoUrl: `/media/marked-${String(req.body.videoUrl).split('/').pop()}` },
    }));
  }

  it('retakes twice on a failing review, then keeps the first review with the record', async () => {
    serveKeys(ALL_KEYS);
    serveVideos();
    serveChat([['实拍感评审', '手指变形。结论：验收失败']], '脚本');
    const eng = engine(videos);
    const result = await eng.runPipeline('storeTour', '老街面馆');

    const submits = platform.calls('POST /provider/video');
    expect(submits).toHaveLength(3);
    expect(submits[0].headers.authorization).toBe('Bearer tc-key');
    expect(submits[0].body.model).toBe('kl-video-v3');
    expect(submits[1].body.prompt).toContain('【上一版实拍感评审未通过意见（第1次重拍）】\n手指变形。结论：验收失败\n\n请严格根据以上意见修复所有问题，重新生成一版。');
    expect(submits[2].body.prompt.startsWith(submits[1].body.prompt)).toBe(true);
    expect(submits[2].body.prompt).toContain('（第2次重拍）');

    const gen = result.data.tasks.find((t) => t.phase === 'video_generate')!;
    expect(gen.output).toContain(`【生成视频】${platform.origin}/media/marked-v1.mp4 （已叠加LumoraAI生成角标）`);
    const review = result.data.tasks.find((t) => t.phase === 'quality_review')!;
    expect(review.output).toBe('手指变形。结论：验收失败\n\n【自动重拍记录】已重拍 2 次仍未通过，保留最近一版供人工复审');
    const reReviews = platform.calls('POST /api/ai-chat/chat').filter((c) => user(c).startsWith('【重拍后视频】'));
    expect(reReviews.map((c) => user(c).split('\n')[0])).toEqual([
      `【重拍后视频】${platform.origin}/media/marked-v2.mp4`,
      `【重拍后视频】${platform.origin}/media/marked-v3.mp4`,
    ]);
    expect(eng.lastVideoJob?.prompt).toBe(submits[2].body.prompt);
  });

  it('ends the loop on a passing retake', async () => {
    serveKeys(ALL_KEYS);
    serveVideos();
    serveChat([['实拍感评审', (req) => (user(req).startsWith('【重拍后视频】') ? '结论：验收通过' : '存在致命问题')]], '脚本');
    const result = await engine(videos).runPipeline('storeTour', '老街面馆');
    expect(platform.calls('POST /provider/video')).toHaveLength(2);
    const review = result.data.tasks.find((t) => t.phase === 'quality_review')!;
    expect(review.output).toBe('结论：验收通过\n\n【自动重拍记录】第 1 次重拍后通过实拍感验收');
  });

  it('keeps the unmarked video with the reason when the badge service fails', async () => {
    serveKeys(ALL_KEYS);
    serveVideos();
    platform.on('POST /api/video-edit/aigc-badge', () => reply(500, {}));
    serveChat([['实拍感评审', '结论：验收通过']], '脚本');
    const result = await engine(videos).runPipeline('storeTour', '老街面馆');
    const gen = result.data.tasks.find((t) => t.phase === 'video_generate')!;
    expect(gen.output).toContain('【生成视频】http://video.test/v1.mp4 （角标叠加失败：服务返回 HTTP 500）');
  });
});

describe('provider keys', () => {
  it('are loaded once per 300 s, empty without a sign-in, and never stored', async () => {
    serveKeys([{ provider: 'DashScope', apiKey: ' k1 ' }, { provider: 'openai', apiKey: 'x' }]);
    const clock = { t: 1000 };
    const eng = engine(TEXT_ONLY_MEDIA, clock);
    expect(await eng.keyStore.get()).toEqual({ tencent: '', alibaba: 'k1', volcano: '' });
    clock.t += 299999;
    await eng.keyStore.get();
    expect(platform.calls('GET /api/ai-config/keys')).toHaveLength(1);
    expect(platform.calls('GET /api/ai-config/keys')[0].headers.authorization).toBe('Bearer customer-token');
    clock.t += 1;
    await eng.keyStore.get();
    expect(platform.calls('GET /api/ai-config/keys')).toHaveLength(2);
    expect(JSON.stringify({ ...localStorage })).not.toContain('k1');

    localStorage.removeItem('token');
    expect(await engine().keyStore.get()).toEqual({ tencent: '', alibaba: '', volcano: '' });
    expect(platform.calls('GET /api/ai-config/keys')).toHaveLength(2);
  });
});
