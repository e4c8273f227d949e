// The pipeline engine against one loopback stand-in for the platform and the providers.

import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { createProviderMedia, defaultMediaSettings } from '../media';
import { PipelineEngine } from '../runner';
import { StandIn, reply, type Seen } from './standIn';

// One loopback server plays both the platform and the providers (their paths differ).
const server = new StandIn();

beforeAll(async () => {
  await server.start();
  globalThis.__LUMORA_TEST_PLATFORM_ORIGIN__ = server.origin;
});
afterAll(async () => {
  globalThis.__LUMORA_TEST_PLATFORM_ORIGIN__ = undefined;
  await server.stop();
});
beforeEach(() => {
  server.reset();
  localStorage.clear();
  localStorage.setItem('token', 'customer-token');
});

function engine(): PipelineEngine {
  const media = createProviderMedia({
    ...defaultMediaSettings(),
    baseUrls: { tencent: server.origin, alibaba: server.origin, volcano: `${server.origin}/ark` },
    sleep: async () => undefined,
  });
  return new PipelineEngine({ media });
}

function system(req: Seen): string {
  return String(req.body?.messages?.[0]?.content ?? '');
}

function chat(answer: (req: Seen) => string): void {
  server.on('POST /api/ai-chat/chat', (req) => ({ success: true, data: { message: answer(req), provider: 'p', modelName: 'm' } }));
}

describe('engine with provider calls', () => {
  it('runs the digital-human template end to end', async () => {
    server.on('GET /api/ai-config/keys', () => ({
      success: true,
      data: [
        { provider: 'tencent', apiKey: 'tc' },
        { provider: 'alibaba', apiKey: 'ali' },
      ],
    }));
    chat((req) => (system(req).includes('实拍感评审') ? '口型自然。结论：验收通过' : '大家好，今天聊聊咖啡。'));
    server.on('POST /api/v1/services/aigc/multimodal-generation/generation', () => ({ output: { audio: { url: 'http://a/v.mp3' } } }));
    server.on('POST /v1/api/video/submit', () => ({ task_id: 'dh-1' }));
    let reads = 0;
    server.on('POST /v1/api/video/query', () => (++reads < 2 ? { status: 'running' } : { status: 'succeeded', video_url: 'http://cdn/dh.mp4' }));
    server.on('POST /api/video-edit/aigc-badge', () => ({ success: true, data: { videoUrl: 'http://cdn/dh-marked.mp4' } }));
    server.on('POST /v1/wand/minimax-tts/sync_tts', () => ({ base_resp: { status_code: 0 }, data: { audio: 'http://a/tts.mp3' } }));
    server.on('POST /chat/completions', () => reply(500, { error: 'no subtitles today' }));

    const result = await engine().runPipeline('digitalHuman', '咖啡口播', 'http://img/presenter.jpg');
    const byPhase = (phase: string) => result.data.tasks.filter((t) => t.phase === phase);

    const submit = server.calls('POST /v1/api/video/submit')[0];
    expect(submit.body).toMatchObject({ model: 'yt-video-humanactor', image_url: 'http://img/presenter.jpg', audio_url: 'http://a/v.mp3' });
    expect(submit.body.prompt.startsWith('数字人口播: 大家好，今天聊聊咖啡。')).toBe(true);
    expect(submit.body.prompt).toContain('画面质感要求：');
    expect(byPhase('digital_human')[0]).toMatchObject({ success: true, modelName: '数字人（数人）' });
    expect(byPhase('digital_human')[0].output).toContain('【数字人视频】http://cdn/dh-marked.mp4 （已叠加LumoraAI生成角标）');
    // The subtitle failure leaves the text alone and the phase counts as done.
    expect(byPhase('subtitle_generate')[0].success).toBe(true);
    expect(byPhase('tts_generate')[0].output).toBe('[配音完成] http://a/tts.mp3');
    expect(byPhase('quality_review')[0].output).toBe('口型自然。结论：验收通过');
    expect(result.data.finalOutput).toBe(
      '大家好，今天聊聊咖啡。\n\n---\n【LumoraAI生成】本视频由LumoraAI生成，含 AI 生成或辅助编辑成分',
    );
    expect(result.data).toMatchObject({ successCount: 11, totalCount: 11 });
  });

  it('falls back to text-only speech and a rule-based music plan when providers give nothing', async () => {
    server.on('GET /api/ai-config/keys', () => ({ success: true, data: [{ provider: 'dashscope', apiKey: 'ali' }] }));
    // The music-plan request fails; every other chat answers.
    server.on('POST /api/ai-chat/chat', (req) =>
      system(req).includes('音乐总监')
        ? reply(503, { success: false, message: '忙' })
        : { success: true, data: { message: '热血的剪辑脚本', provider: 'p', modelName: 'm' } },
    );
    server.on('POST /api/v1/services/aigc/multimodal-generation/generation', () => ({ output: {} }));
    const result = await engine().runPipeline('smartEdit', '篮球比赛素材');
    const bgm = result.data.tasks.find((t) => t.phase === 'bgm_generate')!;
    expect(bgm.output).toContain('## BGM 配乐选曲方案（自动匹配）\n整体情绪基调：energetic | 时长：30秒');
    const tts = result.data.tasks.find((t) => t.phase === 'tts_generate')!;
    expect(tts.output.startsWith('[配音文本] ')).toBe(true);
    expect(tts.output.endsWith('...')).toBe(true);
    const speech = server.calls('POST /api/v1/services/aigc/multimodal-generation/generation')[0];
    expect(speech.body).toMatchObject({ model: 'qwen-tts', parameters: { voice: 'narrative_edit', format: 'mp3' } });
    // clip_analysis runs on a Volcano fallback only; without its key the Tencent gap is named.
    expect(result.data.tasks.find((t) => t.phase === 'clip_analysis')).toMatchObject({
      success: false,
      error: '缺少 腾讯云 TokenHub API Key，请在设置中配置',
    });
  });

  it('picks the image the reviewer names, within range', async () => {
    server.on('GET /api/ai-config/keys', () => ({ success: true, data: [{ provider: 'tokenhub', apiKey: 'tc' }, { provider: 'dashscope', apiKey: 'ali' }] }));
    let n = 0;
    server.on('POST /api/ai-chat/image', () => ({ success: true, data: { urls: [`http://img/${++n}.png`] } }));
    chat((req) => (system(req).includes('专业视觉评审') ? '选中的图片编号：图片3\n理由：光线好' : '正向提示词：产品图'));
    const result = await engine().runPipeline('image', '保温杯');
    const select = result.data.tasks.find((t) => t.phase === 'image_select')!;
    expect(server.calls('POST /api/ai-chat/image')).toHaveLength(4);
    expect(select.output).toContain('【择优结果】选中图片3: http://img/3.png\n评审: 选中的图片编号：图片3');
  });

  it('makes pictures the platform stored itself reachable from the page', async () => {
    server.on('GET /api/ai-config/keys', () => ({ success: true, data: [{ provider: 'tokenhub', apiKey: 'tc' }, { provider: 'dashscope', apiKey: 'ali' }] }));
    let n = 0;
    server.on('POST /api/ai-chat/image', () => ({ success: true, data: { urls: [`/uploads/3/${++n}.png`] } }));
    chat((req) => (system(req).includes('专业视觉评审') ? '选中的图片编号：图片2' : '正向提示词：产品图'));
    const result = await engine().runPipeline('image', '保温杯');
    const select = result.data.tasks.find((t) => t.phase === 'image_select')!;
    expect(select.output).toContain(`选中图片2: ${server.origin}/uploads/3/2.png`);
  });
});
