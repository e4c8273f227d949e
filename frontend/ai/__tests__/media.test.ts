// Provider media work (pictures, speech, video) against a loopback stand-in.

import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import {
  alibabaResolution,
  callVideoAPI,
  createProviderMedia,
  defaultMediaSettings,
  type MediaSettings,
} from '../media';
import { StandIn, reply } from './standIn';

const provider = new StandIn();
let waits: number[] = [];

function settings(): MediaSettings {
  return {
    ...defaultMediaSettings(),
    baseUrls: { tencent: provider.origin, alibaba: provider.origin, volcano: `${provider.origin}/api/v3` },
    // Intervals are recorded, not slept.
    sleep: async (ms) => {
      waits.push(ms);
    },
  };
}

beforeAll(() => provider.start());
afterAll(() => provider.stop());
beforeEach(() => {
  provider.reset();
  waits = [];
});

async function failure(p: Promise<unknown>): Promise<string> {
  try {
    await p;
  } catch (err) {
    return (err as Error).message;
  }
  throw new Error('expected a failure');
}

describe('video jobs', () => {
  it('gives up on Tencent after 60 queries 3 s apart with the 3-minute text', async () => {
    provider.on('POST /v1/api/video/submit', () => ({ task_id: 't-1' }));
    provider.on('POST /v1/api/video/query', () => ({ status: 'running' }));
    const text = await failure(
      callVideoAPI('tencent', 'kl-video-v3', '面馆', { apiKey: 'tc', images: ['http://img/1.png'] }, settings()),
    );
    expect(text).toBe('腾讯云 TokenHub 视频生成超时（3分钟）');
    expect(provider.calls('POST /v1/api/video/query')).toHaveLength(60);
    expect(provider.calls('POST /v1/api/video/query')[0].body).toEqual({ task_id: 't-1' });
    expect(new Set(waits)).toEqual(new Set([3000]));
    const submit = provider.calls('POST /v1/api/video/submit')[0];
    expect(submit.headers.authorization).toBe('Bearer tc');
    expect(submit.body).toEqual({
      model: 'kl-video-v3',
      prompt: '面馆',
      duration: 5,
      size: '1280x720',
      image_url: 'http://img/1.png',
    });
  });

  it('gives up on Alibaba after 60 reads 5 s apart with the 5-minute text', async () => {
    provider.on('POST /api/v1/services/aigc/video-generation/video-synthesis', () => ({
      output: { task_id: 'a-1', task_status: 'PENDING' },
    }));
    provider.on('GET /api/v1/tasks/a-1', () => ({ output: { task_status: 'RUNNING' } }));
    const text = await failure(
      callVideoAPI('alibaba', 'happyhorse-1.1-t2v', '海边', { apiKey: 'ali', size: '1080*1920', duration: 8 }, settings()),
    );
    expect(text).toBe('阿里云百炼 视频生成超时（5分钟）');
    expect(provider.calls('GET /api/v1/tasks/a-1')).toHaveLength(60);
    expect(new Set(waits)).toEqual(new Set([5000]));
    const submit = provider.calls('POST /api/v1/services/aigc/video-generation/video-synthesis')[0];
    expect(submit.headers['x-dashscope-async']).toBe('enable');
    expect(submit.body).toEqual({
      model: 'happyhorse-1.1-t2v',
      input: { prompt: '海边' },
      parameters: { resolution: '1080P', ratio: '9:16', duration: 8 },
    });
  });

  it('returns the Volcano address once the task succeeds', async () => {
    let reads = 0;
    provider.on('POST /api/v3/contents/generations/tasks', () => ({ id: 'v-1' }));
    provider.on('GET /api/v3/contents/generations/tasks/v-1', () =>
      ++reads < 3 ? { status: 'running' } : { status: 'succeeded', output: { video_url: 'http://cdn/v.mp4' } },
    );
    const url = await callVideoAPI('volcano', 'doubao-seedance', '猫', { apiKey: 'ark', imageUrl: 'http://img/p.png' }, settings());
    expect(url).toBe('http://cdn/v.mp4');
    expect(reads).toBe(3);
    expect(provider.calls('POST /api/v3/contents/generations/tasks')[0].body.content).toEqual([
      { type: 'text', text: '猫' },
      { type: 'image_url', image_url: { url: 'http://img/p.png' } },
    ]);
  });

  it.each([
    ['unknown provider', 'openai', () => undefined, '不支持的 provider: openai'],
    [
      'Tencent submission refused',
      'tencent',
      () => provider.on('POST /v1/api/video/submit', () => reply(400, { error: 'bad size' })),
      '腾讯云 TokenHub submit (400): {"error":"bad size"}',
    ],
    [
      'Alibaba submission refused',
      'alibaba',
      () => provider.on('POST /api/v1/services/aigc/video-generation/video-synthesis', () => reply(401, { code: 'InvalidApiKey' })),
      '阿里云百炼 (401): {"code":"InvalidApiKey"}',
    ],
    [
      'Alibaba task failed',
      'alibaba',
      () => {
        provider.on('POST /api/v1/services/aigc/video-generation/video-synthesis', () => ({ output: { task_id: 'x' } }));
        provider.on('GET /api/v1/tasks/x', () => ({ output: { task_status: 'FAILED', message: '内容违规' } }));
      },
      '阿里云百炼 task failed: 内容违规',
    ],
    [
      'Volcano without task or address',
      'volcano',
      () => provider.on('POST /api/v3/contents/generations/tasks', () => ({})),
      '火山方舟: 视频任务提交未返回 task id',
    ],
    [
      'Volcano poll refused',
      'volcano',
      () => {
        provider.on('POST /api/v3/contents/generations/tasks', () => ({ id: 'z' }));
        provider.on('GET /api/v3/contents/generations/tasks/z', () => reply(500, 'oops'));
      },
      '火山方舟 poll (500): "oops"',
    ],
  ])('%s', async (_name, id, script, message) => {
    script();
    expect(await failure(callVideoAPI(id, 'm', 'p', { apiKey: 'k' }, settings()))).toBe(message);
  });

  it('speaks first, then sends the presenter and the audio for a digital human', async () => {
    const base = { apiKey: 'tc', text: '大家好，我是小林' };
    expect(await failure(callVideoAPI('tencent', 'yt-video-humanactor', 'p', base, settings()))).toBe(
      '数字人需要上传一张人物照片作为形象',
    );
    const withImage = { ...base, imageUrl: 'http://img/face.png', keys: { tencent: 'tc', alibaba: '', volcano: '' } };
    expect(await failure(callVideoAPI('tencent', 'yt-video-humanactor', 'p', withImage, settings()))).toBe(
      '数字人需要阿里云百炼 API Key 先合成配音音频',
    );
    provider.on('POST /api/v1/services/aigc/multimodal-generation/generation', () => ({ output: { audio: { url: 'http://a/voice.mp3' } } }));
    provider.on('POST /v1/api/video/submit', () => ({ video_url: 'http://cdn/dh.mp4' }));
    const keys = { tencent: 'tc', alibaba: 'ali', volcano: '' };
    const url = await callVideoAPI('tencent', 'yt-video-humanactor', 'p', { ...withImage, keys }, settings());
    expect(url).toBe('http://cdn/dh.mp4');
    const tts = provider.calls('POST /api/v1/services/aigc/multimodal-generation/generation')[0];
    expect(tts.headers.authorization).toBe('Bearer ali');
    expect(tts.body).toEqual({
      model: 'qwen-tts',
      input: { text: '大家好，我是小林' },
      parameters: { voice: 'zhixiaobai', language_type: 'Chinese', format: 'mp3' },
    });
    expect(provider.calls('POST /v1/api/video/submit')[0].body).toEqual({
      model: 'yt-video-humanactor',
      prompt: 'p',
      image_url: 'http://img/face.png',
      audio_url: 'http://a/voice.mp3',
    });
  });

  it.each([
    ['1280x720', '720P', '16:9'],
    ['1920*1080', '1080P', '16:9'],
    ['720x1280', '720P', '9:16'],
    ['1024x1024', '720P', '1:1'],
    ['640x480', '720P', '16:9'],
  ])('Alibaba size %s → %s %s', (size, resolution, ratio) => {
    expect(alibabaResolution(size)).toEqual({ resolution, ratio });
  });
});

describe('speech, music, enhancement', () => {
  it('turns Volcano speech bytes into a data address and reads Tencent speech by status code', async () => {
    const media = createProviderMedia(settings());
    provider.on('POST /api/v3/audio/speech', () => 'ID3');
    const audio = await media.speech({ provider: 'volcano', modelId: 'seed-audio', apiKey: 'ark', text: '你好', phase: 'tts_generate', params: {} });
    expect(audio).toBe(`data:application/json;base64,${btoa('"ID3"')}`);
    expect(provider.calls('POST /api/v3/audio/speech')[0].body).toMatchObject({ voice: 'zh_female_shuangkuaisoprano_moon_bigtts', response_format: 'mp3' });

    provider.on('POST /v1/wand/minimax-tts/sync_tts', () => ({ base_resp: { status_code: 1004 }, data: { audio: 'http://x' } }));
    expect(await media.speech({ provider: 'tencent', modelId: 'minimax-speech-2.8-hd', apiKey: 'tc', text: '你好', phase: 'tts_generate', params: {} })).toBeNull();
    expect(provider.calls('POST /v1/wand/minimax-tts/sync_tts')[0].body.voice_setting.voice_id).toBe(defaultMediaSettings().minimaxVoiceId);

    provider.on('POST /api/v1/services/aigc/multimodal-generation/generation', () => reply(500, { message: 'busy' }));
    await expect(
      media.speech({ provider: 'alibaba', modelId: 'qwen-tts', apiKey: 'ali', text: '你好', phase: 'tts_generate', params: {} }),
    ).rejects.toThrow('TTS (500): {"message":"busy"}');
  });

  it('asks for instrumental music and reads the address each provider answers with', async () => {
    const media = createProviderMedia(settings());
    const req = { modelId: 'minimax-music-v3.0', apiKey: 'tc', prompt: '轻快的城市早晨' };
    provider.on('POST /v1/wand/minimax-music/generation', () => ({ base_resp: { status_code: 0 }, data: { audio: 'http://cdn/bgm.mp3' } }));
    expect(await media.music({ ...req, provider: 'tencent' })).toBe('http://cdn/bgm.mp3');
    expect(provider.calls('POST /v1/wand/minimax-music/generation')[0].body).toMatchObject({ prompt: '轻快的城市早晨', is_instrumental: true, output_format: 'url' });
    // A refused generation (non-zero status) yields no music rather than a broken address.
    provider.on('POST /v1/wand/minimax-music/generation', () => ({ base_resp: { status_code: 2013 }, data: { audio: 'http://cdn/x.mp3' } }));
    expect(await media.music({ ...req, provider: 'tencent' })).toBeNull();

    provider.on('POST /api/v1/services/audio/music/generation', () => ({ output: { audio: { url: 'http://oss/fun.mp3' } } }));
    expect(await media.music({ ...req, provider: 'alibaba', modelId: 'fun-music-v1', apiKey: 'ali' })).toBe('http://oss/fun.mp3');
    expect(provider.calls('POST /api/v1/services/audio/music/generation')[0].body).toMatchObject({ model: 'fun-music-v1', input: { is_instrumental: true } });
    expect(await media.music({ ...req, provider: 'volcano' })).toBeNull();
  });

  it('reads enhanced images from either Alibaba answer form', async () => {
    const media = createProviderMedia(settings());
    provider.on('POST /api/v1/services/aigc/multimodal-generation/generation', () => ({
      output: { choices: [{ message: { content: [{ text: 'ok' }, { image: 'http://img/better.png' }] } }] },
    }));
    const req = { provider: 'alibaba' as const, modelId: 'qwen-image-edit', apiKey: 'ali', image: 'http://img/a.png', prompt: 'Enhance' };
    expect(await media.enhance(req)).toBe('http://img/better.png');
    provider.on('POST /api/v1/services/aigc/multimodal-generation/generation', () => ({ output: { results: [{ url: 'http://img/r.png' }] } }));
    expect(await media.enhance(req)).toBe('http://img/r.png');
    expect(await media.enhance({ ...req, provider: 'tencent' })).toBeNull();
  });
});
