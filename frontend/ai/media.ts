// Pictures, speech and video from the providers, with their polling intervals and limits.

import { eitherSignal, runSignal } from './stop';
import { markImage } from './imageMark';
import { MINIMAX_DEFAULT_VOICE_ID } from './settings';
import type { ProviderKeys } from './platform';
import { PROVIDERS, type ProviderId } from './providers';
import { SpeechHttpError, type MediaCalls, type SpeechRequest, type VideoJob, type VideoOptions } from './runner';

/** Intervals and limits of provider work; tests shorten them. */
export interface MediaSettings {
  baseUrls: Record<ProviderId, string>;
  /** Wait between video state reads, per provider (ms). */
  pollIntervalMs: Record<ProviderId, number>;
  maxPolls: number;
  /** Time limit of the Alibaba video submission (ms). */
  alibabaSubmitMs: number;
  sleep: (ms: number) => Promise<void>;
  minimaxVoiceId: string;
}

export function defaultMediaSettings(): MediaSettings {
  return {
    baseUrls: {
      tencent: PROVIDERS.tencent.baseUrl,
      alibaba: PROVIDERS.alibaba.baseUrl,
      volcano: PROVIDERS.volcano.baseUrl,
    },
    pollIntervalMs: { tencent: 3000, alibaba: 5000, volcano: 5000 },
    maxPolls: 60,
    alibabaSubmitMs: 300000,
    // A stopped run does not wait out its poll interval; its next request ends at once.
    sleep: (ms) =>
      new Promise((resolve) => {
        const signal = runSignal();
        const timer = setTimeout(done, ms);
        function done() {
          clearTimeout(timer);
          signal?.removeEventListener('abort', done);
          resolve();
        }
        signal?.addEventListener('abort', done);
      }),
    minimaxVoiceId: MINIMAX_DEFAULT_VOICE_ID,
  };
}

type Json = Record<string, any>;

interface Reply {
  status: number;
  ok: boolean;
  text: string;
  json: Json;
}

async function send(url: string, apiKey: string, body?: unknown, extra: Record<string, string> = {}, timeoutMs = 0): Promise<Reply> {
  const controller = new AbortController();
  const timer = timeoutMs > 0 ? setTimeout(() => controller.abort(), timeoutMs) : undefined;
  try {
    const res = await fetch(url, {
      method: body === undefined ? 'GET' : 'POST',
      headers: { Authorization: `Bearer ${apiKey}`, 'Content-Type': 'application/json', ...extra },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: eitherSignal(controller.signal, runSignal()),
    });
    const text = await res.text();
    let json: Json = {};
    try {
      const parsed: unknown = text ? JSON.parse(text) : {};
      if (parsed && typeof parsed === 'object') json = parsed as Json;
    } catch {
      json = {};
    }
    return { status: res.status, ok: res.ok, text, json };
  } finally {
    if (timer) clearTimeout(timer);
  }
}

function s(value: unknown): string {
  return typeof value === 'string' ? value : typeof value === 'number' ? String(value) : '';
}

const ALIBABA_SIZES: Record<string, [string, string]> = {
  '1280x720': ['720P', '16:9'],
  '1920x1080': ['1080P', '16:9'],
  '720x1280': ['720P', '9:16'],
  '1080x1920': ['1080P', '9:16'],
  '1024x1024': ['720P', '1:1'],
};

/** Resolution and aspect ratio an Alibaba video job takes for a pixel size. */
export function alibabaResolution(size: string | undefined): { resolution: string; ratio: string } {
  const key = String(size ?? '').replace('*', 'x');
  const [resolution, ratio] = ALIBABA_SIZES[key] ?? ['720P', '16:9'];
  return { resolution, ratio };
}

const DONE = ['SUCCEEDED', 'succeeded', 'completed', 'success'];
const FAILED = ['FAILED', 'failed', 'error', 'cancelled'];

/**
 * Submits a video job to a provider and waits for its address. Every failure is
 * thrown as an Error carrying the text users see.
 */
export async function callVideoAPI(
  provider: string,
  modelId: string,
  prompt: string,
  options: VideoOptions & { apiKey: string; keys?: ProviderKeys },
  settings: MediaSettings = defaultMediaSettings(),
): Promise<string> {
  if (provider !== 'tencent' && provider !== 'alibaba' && provider !== 'volcano') {
    throw new Error(`不支持的 provider: ${provider}`);
  }
  const label = PROVIDERS[provider].label;
  const base = settings.baseUrls[provider];
  const key = options.apiKey;
  const firstImage = options.images?.[0];
  const interval = settings.pollIntervalMs[provider];

  if (provider === 'alibaba') {
    const { resolution, ratio } = alibabaResolution(options.size);
    const submit = await send(
      base + PROVIDERS.alibaba.videoEndpoint,
      key,
      { model: modelId, input: { prompt }, parameters: { resolution, ratio, duration: options.duration ?? 5 } },
      { 'X-DashScope-Async': 'enable' },
      settings.alibabaSubmitMs,
    ).catch((err: unknown) => {
      throw new Error(`${label}: ${err instanceof Error && err.name === 'AbortError' ? '视频任务提交超时' : String(err)}`);
    });
    if (!submit.ok) throw new Error(`${label} (${submit.status}): ${submit.text}`);
    const out = submit.json.output ?? {};
    const taskId = s(out.task_id) || s(submit.json.request_id);
    if (!taskId) return s(out.video_url) || s(out.results?.[0]?.url);
    for (let i = 0; i < settings.maxPolls; i++) {
      await settings.sleep(interval);
      const poll = await send(`${base}/api/v1/tasks/${encodeURIComponent(taskId)}`, key);
      if (!poll.ok) throw new Error(`${label} poll (${poll.status}): ${poll.text}`);
      const o = poll.json.output ?? {};
      const state = s(o.task_status) || s(poll.json.status);
      if (DONE.includes(state)) return s(o.video_url) || s(o.results?.[0]?.url);
      if (FAILED.slice(0, 3).includes(state)) {
        throw new Error(`${label} task failed: ${s(o.message) || poll.text.slice(0, 300)}`);
      }
    }
    throw new Error(`${label} 视频生成超时（5分钟）`);
  }

  if (provider === 'tencent') {
    let body: Json = { model: modelId, prompt, duration: options.duration ?? 5, size: options.size ?? '1280x720' };
    if (firstImage) body.image_url = firstImage;
    if (modelId === 'yt-video-humanactor') {
      const portrait = options.imageUrl || firstImage;
      if (!portrait) throw new Error('数字人需要上传一张人物照片作为形象');
      const aliKey = options.keys?.alibaba ?? '';
      if (!aliKey) throw new Error('数字人需要阿里云百炼 API Key 先合成配音音频');
      const tts = await send(settings.baseUrls.alibaba + PROVIDERS.alibaba.multimodalImageEndpoint, aliKey, {
        model: 'qwen-tts',
        input: { text: (options.text || prompt).slice(0, 500) },
        parameters: { voice: options.voice || 'zhixiaobai', language_type: 'Chinese', format: 'mp3' },
      });
      if (!tts.ok) throw new Error(`数字人TTS (${tts.status}): ${tts.text}`);
      const audio = audioUrl(tts.json);
      if (!audio) throw new Error('数字人TTS未返回音频URL');
      body = { model: modelId, prompt, image_url: portrait, audio_url: audio };
    }
    const submit = await send(base + PROVIDERS.tencent.videoEndpoint, key, body);
    if (!submit.ok) throw new Error(`${label} submit (${submit.status}): ${submit.text}`);
    const taskId = s(submit.json.task_id) || s(submit.json.id) || s(submit.json.request_id);
    if (!taskId) {
      console.log('[callVideoAPI] submit response:', submit.text.slice(0, 500));
      return s(submit.json.video_url) || s(submit.json.url);
    }
    for (let i = 0; i < settings.maxPolls; i++) {
      await settings.sleep(interval);
      const poll = await send(`${base}/v1/api/video/query`, key, { task_id: taskId });
      if (!poll.ok) throw new Error(`${label} poll (${poll.status}): ${poll.text}`);
      const j = poll.json;
      const state = s(j.status) || s(j.state);
      if (DONE.slice(1).includes(state)) return s(j.video_url) || s(j.url) || s(j.output?.video_url);
      if (state === 'failed' || state === 'error') {
        throw new Error(`${label} task failed: ${s(j.error) || s(j.message) || poll.text.slice(0, 300)}`);
      }
    }
    throw new Error(`${label} 视频生成超时（3分钟）`);
  }

  const content: Json[] = [{ type: 'text', text: prompt }];
  const image = firstImage || options.imageUrl;
  if (image) content.push({ type: 'image_url', image_url: { url: image } });
  const submit = await send(base + PROVIDERS.volcano.videoEndpoint, key, { model: modelId, content });
  if (!submit.ok) throw new Error(`${label} submit (${submit.status}): ${submit.text}`);
  const taskId = s(submit.json.id) || s(submit.json.task_id);
  if (!taskId) {
    const direct = s(submit.json.output?.video_url) || s(submit.json.video_url) || s(submit.json.url);
    if (!direct) throw new Error(`${label}: 视频任务提交未返回 task id`);
    return direct;
  }
  for (let i = 0; i < settings.maxPolls; i++) {
    await settings.sleep(interval);
    const poll = await send(`${base}${PROVIDERS.volcano.videoEndpoint}/${encodeURIComponent(taskId)}`, key);
    if (!poll.ok) throw new Error(`${label} poll (${poll.status}): ${poll.text}`);
    const j = poll.json;
    const state = s(j.status) || s(j.state) || s(j.output?.status);
    if (DONE.slice(1).includes(state)) {
      return s(j.output?.video_url) || s(j.video_url) || s(j.url) || s(j.output?.url);
    }
    if (['failed', 'error', 'cancelled'].includes(state)) {
      throw new Error(`${label} task failed: ${s(j.error?.message) || s(j.message) || poll.text.slice(0, 300)}`);
    }
  }
  throw new Error(`${label} 视频生成超时（5分钟）`);
}

function audioUrl(json: Json): string {
  const out = json.output ?? {};
  return s(out.audio?.url) || s(out.audio_url) || s(out.url);
}

/** Base64 of bytes in slices, so long audio does not overflow the argument list. */
function base64(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 32768) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 32768));
  }
  return btoa(binary);
}

/** Provider work straight from the page with the customer's keys. */
export function createProviderMedia(overrides: Partial<MediaSettings> = {}): MediaCalls {
  const settings: MediaSettings = { ...defaultMediaSettings(), ...overrides };
  const base = settings.baseUrls;

  return {
    video(job: Omit<VideoJob, 'fromDigitalHuman'>, keys: ProviderKeys) {
      return callVideoAPI(job.provider, job.modelId, job.prompt, { ...job.options, apiKey: job.apiKey, keys }, settings);
    },

    async speech(req: SpeechRequest) {
      const clone = req.phase === 'brand_voice_clone';
      const p = req.params;
      if (req.provider === 'alibaba') {
        const parameters: Json = clone
          ? { voice: s(p.voiceId) || 'zhixiaobai', language_type: 'Chinese', format: 'mp3' }
          : { voice: s(p.style) || 'default', format: 'mp3' };
        const r = await send(base.alibaba + PROVIDERS.alibaba.multimodalImageEndpoint, req.apiKey, {
          model: req.modelId,
          input: { text: req.text.slice(0, 500) },
          parameters,
        });
        if (!r.ok) throw new SpeechHttpError(r.status, r.text);
        return audioUrl(r.json) || null;
      }
      if (req.provider === 'tencent') {
        const r = await send(`${base.tencent}/v1/wand/minimax-tts/sync_tts`, req.apiKey, {
          model: req.modelId,
          text: req.text.slice(0, 1000),
          voice_setting: { voice_id: s(p.voiceId) || settings.minimaxVoiceId, speed: 1, vol: 1, pitch: 0 },
          audio_setting: { sample_rate: 32000, bitrate: 128000, format: 'mp3', channel: 1 },
          output_format: 'url',
        });
        if (r.ok && r.json.base_resp?.status_code === 0 && s(r.json.data?.audio)) return s(r.json.data.audio);
        return null;
      }
      const voice = s(clone ? p.voiceId : p.voice) || 'zh_female_shuangkuaisoprano_moon_bigtts';
      const res = await fetch(`${base.volcano}/audio/speech`, {
        method: 'POST',
        headers: { Authorization: `Bearer ${req.apiKey}`, 'Content-Type': 'application/json' },
        body: JSON.stringify({ model: req.modelId, input: req.text.slice(0, 500), voice, response_format: 'mp3' }),
        signal: runSignal(),
      });
      if (!res.ok) return null;
      const type = (res.headers.get('content-type') || 'audio/mpeg').split(';')[0];
      const bytes = new Uint8Array(await res.arrayBuffer());
      return bytes.length ? `data:${type};base64,${base64(bytes)}` : null;
    },

    async music(req) {
      if (req.provider === 'tencent') {
        const r = await send(`${base.tencent}/v1/wand/minimax-music/generation`, req.apiKey, {
          model: req.modelId,
          prompt: req.prompt,
          is_instrumental: true,
          output_format: 'url',
          audio_setting: { sample_rate: 44100, bitrate: 256000, format: 'mp3' },
          aigc_watermark: false,
        });
        if (!r.ok || r.json.base_resp?.status_code !== 0) return null;
        return s(r.json.data?.audio) || s(r.json.output?.audio?.url) || null;
      }
      if (req.provider === 'alibaba') {
        const r = await send(`${base.alibaba}/api/v1/services/audio/music/generation`, req.apiKey, {
          model: req.modelId,
          input: { prompt: req.prompt, is_instrumental: true, format: 'mp3' },
        });
        if (!r.ok) return null;
        return s(r.json.output?.audio?.url) || s(r.json.output?.url) || null;
      }
      return null;
    },

    async enhance(req) {
      if (req.provider === 'alibaba') {
        const r = await send(base.alibaba + PROVIDERS.alibaba.multimodalImageEndpoint, req.apiKey, {
          model: req.modelId,
          input: { messages: [{ role: 'user', content: [{ image: req.image }, { text: req.prompt }] }] },
          parameters: { n: 1, watermark: false },
        });
        if (!r.ok) return null;
        const parts = r.json.output?.choices?.[0]?.message?.content;
        const fromParts = Array.isArray(parts) ? parts.map((c: Json) => s(c?.image)).find(Boolean) : '';
        const fromResults = Array.isArray(r.json.output?.results)
          ? r.json.output.results.map((x: Json) => s(x?.url)).find(Boolean)
          : '';
        return fromParts || fromResults || null;
      }
      if (req.provider === 'volcano') {
        const r = await send(`${base.volcano}/images/generations`, req.apiKey, {
          model: req.modelId,
          prompt: req.prompt,
          image: req.image,
          size: '1024x1024',
          n: 1,
          response_format: 'url',
          watermark: false,
        });
        if (!r.ok || !Array.isArray(r.json.data)) return null;
        return r.json.data.map((x: Json) => s(x?.url)).find(Boolean) || null;
      }
      return null;
    },

    async subtitles(req) {
      const r = await send(`${base[req.provider]}/chat/completions`, req.apiKey, {
        model: req.modelId,
        messages: req.messages,
        temperature: 0.3,
        max_tokens: 16384,
      });
      const content = s(r.json.choices?.[0]?.message?.content);
      if (!r.ok || !content) throw new Error(`字幕生成失败 (${r.status})`);
      return content;
    },

    markImage,
  };
}

export { badgeGeometry, markImage } from './imageMark';
