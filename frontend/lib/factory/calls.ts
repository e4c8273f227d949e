// The page's own requests: platform chat and image calls as the direct paths use
// them, direct provider chat for the voice-over narration, the voice-over merge,
// history and content-centre saves.
import apiService from '@/lib/apiService';
import { getApiBase, getPlatformOrigin } from '@/lib/config';
import { ApiError, createFetchApi } from '@/lib/fetchApi';
import { getAuthToken, getUserInfo } from '@/lib/session';
import { getEngine } from '@/ai/engine';
import { extensionOf } from '@/lib/materials/rules';
import { runSignal } from '@/ai/stop';
import { createProviderMedia } from '@/ai/media';
import { NOT_SIGNED_IN, type ChatMessage, type ProviderKeys } from '@/ai/platform';
import { PROVIDERS, type ProviderId } from '@/ai/providers';
import type { HistoryEntry, MaterialRecord } from './history';
import { ComposeFailed, ComposeStopped, toProgress, type ComposeWatch } from './composeView';

export interface ChatAnswer {
  message: string;
  provider: string;
  modelName: string;
}

export interface ImageAnswer {
  urls: string[];
  provider: string;
  model: string;
}

function rec(value: unknown): Record<string, unknown> {
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

const PREFER: Partial<Record<ProviderId, string>> = { alibaba: 'aliyun', tencent: 'tencent' };

const chatApi = createFetchApi(30000);
const imageApi = createFetchApi(300000);
// Each request of a job is short: starting it, reading its state, stopping it.
const jobApi = createFetchApi(30000);
// How often a running job is read.
export const JOB_POLL_MS = 1000;

function pause(ms: number, signal?: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(done, ms);
    function done() {
      clearTimeout(timer);
      signal?.removeEventListener('abort', done);
      resolve();
    }
    signal?.addEventListener('abort', done);
  });
}

/**
 * Runs one ffmpeg job on the platform: started, read until it ends, stopped when the
 * signal fires. Its result's data, or ComposeStopped / ComposeFailed (with FFmpeg's lines).
 */
export async function runPlatformJob(path: string, body: Record<string, unknown>, watch: ComposeWatch = {}): Promise<Record<string, unknown>> {
  if (watch.signal?.aborted) throw new ComposeStopped();
  const started = rec(await jobApi.post(path, body));
  const id = text(started.jobId);
  if (!id) throw new Error('服务端未返回任务编号');
  let cancelSent = false;
  for (;;) {
    if (watch.signal?.aborted && !cancelSent) {
      cancelSent = true;
      // Already finished is fine: the state read next says how it ended.
      await jobApi.post(`/api/video-jobs/${id}/cancel`, {}).catch(() => undefined);
    }
    const state = rec(await jobApi.get(`/api/video-jobs/${id}`));
    const status = text(state.status);
    if (status === 'running') {
      const progress = toProgress(state);
      if (progress) watch.onProgress?.(progress);
      await pause(JOB_POLL_MS, cancelSent ? undefined : watch.signal);
      continue;
    }
    if (status === 'done') return rec(state.result);
    if (status === 'cancelled') throw new ComposeStopped();
    throw new ComposeFailed(text(state.message) || '视频处理失败', text(state.log));
  }
}

/** One platform chat call. Failures carry the text the page shows. */
export async function platformChat(
  messages: ChatMessage[],
  options: { prefer?: ProviderId; temperature?: number } = {},
): Promise<ChatAnswer> {
  if (!getAuthToken()) throw new Error(NOT_SIGNED_IN);
  const body: Record<string, unknown> = { messages, stream: false, modelKey: 'auto' };
  const prefer = options.prefer ? PREFER[options.prefer] : undefined;
  if (prefer) body.preferProvider = prefer;
  if (options.temperature !== undefined) body.temperature = options.temperature;
  let data: Record<string, unknown>;
  try {
    data = rec(await chatApi.post('/api/ai-chat/chat', body, { signal: runSignal() }));
  } catch (err) {
    if (err instanceof ApiError && err.code >= 400 && err.code !== 408) {
      const own = err.message && !err.message.startsWith('请求失败: ') ? err.message : '';
      throw new Error(own || `AI服务调用失败（HTTP ${err.code}）`);
    }
    throw new Error(`AI服务调用失败：${(err instanceof Error && err.message) || '网络错误'}`);
  }
  const message = text(data.message);
  if (!message.trim()) throw new Error('AI服务未返回内容，请稍后重试');
  return { message, provider: text(data.provider), modelName: text(data.modelName) };
}

/** Source label of a direct text answer. */
export function chatSourceLabel(provider: string): string {
  if (provider === 'aliyun') return '阿里云百炼';
  if (provider === 'tencent') return '腾讯云TokenHub';
  return 'AI';
}

export async function platformImage(prompt: string, size: string, n: number): Promise<ImageAnswer> {
  if (!getAuthToken()) throw new Error(NOT_SIGNED_IN);
  const data = rec(await imageApi.post('/api/ai-chat/image', { prompt, size, n }, { signal: runSignal() }));
  let urls = Array.isArray(data.urls) ? data.urls.filter((u): u is string => typeof u === 'string' && u !== '') : [];
  if (!urls.length) {
    const one = text(data.imageUrl) || text(data.url);
    urls = one ? [one] : [];
  }
  return { urls, provider: text(data.provider), model: text(data.model) };
}

export function providerKeys(): Promise<ProviderKeys> {
  return getEngine().keyStore.get();
}

/** A chat request straight to a provider with the customer's key (voice-over narration). */
export async function providerChat(
  provider: ProviderId,
  model: string,
  apiKey: string,
  messages: ChatMessage[],
  options: { temperature: number; maxTokens: number },
  baseUrl: string = PROVIDERS[provider].baseUrl,
): Promise<string> {
  const p = PROVIDERS[provider];
  const res = await fetch(baseUrl + p.chatEndpoint, {
    method: 'POST',
    headers: { Authorization: `Bearer ${apiKey}`, 'Content-Type': 'application/json' },
    body: JSON.stringify({ model, messages, temperature: options.temperature, max_tokens: options.maxTokens }),
    signal: runSignal(),
  });
  if (!res.ok) throw new Error(`${p.label} (${res.status})`);
  const body = rec(await res.json().catch(() => ({})));
  const choice = rec(Array.isArray(body.choices) ? body.choices[0] : undefined);
  return text(rec(choice.message).content);
}

/** Speaks a narration with Alibaba's quick speech model; null without an address. */
export function speakNarration(
  apiKey: string,
  narration: string,
  voice: string,
  settings: Parameters<typeof createProviderMedia>[0] = {},
): Promise<string | null> {
  return createProviderMedia(settings).speech({
    provider: 'alibaba',
    modelId: 'qwen3-tts-flash',
    apiKey,
    text: narration,
    phase: 'tts_generate',
    params: { style: voice },
  });
}

/** Absolute against the API base when that is absolute, else against the page. */
export function absoluteMediaUrl(url: string): string {
  const base = getApiBase();
  const root = /^https?:\/\//i.test(base) ? base : typeof window !== 'undefined' ? window.location.href : base;
  try {
    return new URL(url, root).href;
  } catch {
    return url;
  }
}

function platformRoot(): string {
  const origin = getPlatformOrigin();
  if (origin) return origin;
  return typeof window !== 'undefined' ? window.location.origin : '';
}

/**
 * True for an address of the platform's stored uploads ("/uploads/…", relative or
 * on the platform's origin) that belongs to `userId` when that is known. Only such
 * addresses may be handed to the platform's media routes.
 */
export function isPlatformUpload(url: string, platformOrigin: string, userId?: string | number | null): boolean {
  if (!url || !platformOrigin) return false;
  let parsed: URL;
  let platform: string;
  try {
    platform = new URL(platformOrigin).origin;
    parsed = new URL(url, `${platform}/`);
  } catch {
    return false;
  }
  if (parsed.origin !== platform) return false;
  // "/uploads/<owner>/<name>"; the support folder holds no customer's media.
  const [root, area, owner, name, ...rest] = parsed.pathname.split('/');
  if (root !== '' || area !== 'uploads' || !owner || owner === 'support' || !name || rest.length) return false;
  return userId === undefined || userId === null || userId === '' || owner === String(userId);
}

// The whole merge (bringing the media over and the ffmpeg run) has five minutes.
export const VOICE_MERGE_LIMIT_MS = 300000;

/** The bytes behind a provider's address (http(s) or data:); a refused fetch is a failure. */
async function mediaBytes(url: string, signal: AbortSignal): Promise<Blob> {
  if (!/^(https?:|data:)/i.test(url)) throw new Error('无法读取该媒体地址');
  let res: Response;
  try {
    res = await fetch(url, { signal });
  } catch (err) {
    throw new Error(`读取媒体失败：${(err instanceof Error && err.message) || '网络错误'}`);
  }
  if (!res.ok) throw new Error(`读取媒体失败（HTTP ${res.status}）`);
  const type = (res.headers.get('content-type') || '').split(';')[0];
  const blob = new Blob([await res.arrayBuffer()], type ? { type } : undefined);
  if (!blob.size) throw new Error('读取媒体失败：内容为空');
  return blob;
}

/** The address as one of the caller's platform uploads: kept when it is one, else fetched and uploaded. */
export async function onPlatform(url: string, name: string, signal: AbortSignal, timeout: () => number): Promise<string> {
  const user = getUserInfo();
  if (isPlatformUpload(url, platformRoot(), user?.id)) return url;
  const form = new FormData();
  const blob = await mediaBytes(url, signal);
  form.append('file', blob, name.includes('.') ? name : `${name}.${extensionOf(blob.type)}`);
  const data = rec(
    await apiService.post('/upload', form, {
      // Let the browser write the multipart boundary.
      headers: { 'Content-Type': undefined as unknown as string },
      timeout: timeout(),
      signal,
    }),
  );
  const stored = text(data.url) || text(data.fileUrl);
  if (!stored) throw new Error('上传失败：服务端未返回文件地址');
  return stored;
}

/**
 * Puts the narration under the video. The platform merges only the caller's own
 * uploads, so media elsewhere (the provider's video, the spoken narration) is
 * brought over by the page first; the platform itself never fetches outside addresses.
 * The merge runs as a job the page follows and may stop.
 */
export async function mergeVoiceOver(videoUrl: string, audioUrl: string, limitMs = VOICE_MERGE_LIMIT_MS, watch: ComposeWatch = {}): Promise<string> {
  const deadline = Date.now() + limitMs;
  const left = () => Math.max(1, deadline - Date.now());
  const controller = new AbortController();
  let timedOut = false;
  const timer = setTimeout(() => {
    timedOut = true;
    controller.abort();
  }, limitMs);
  const stop = () => controller.abort();
  watch.signal?.addEventListener('abort', stop);
  if (watch.signal?.aborted) controller.abort();
  try {
    // The narration first: it is small, and without it the video need not move.
    const audio = await onPlatform(audioUrl, 'narration.mp3', controller.signal, left);
    const video = await onPlatform(videoUrl, 'video.mp4', controller.signal, left);
    const data = await runPlatformJob('/api/video-voice/synthesize/jobs', { videoUrl: video, audioUrl: audio }, { onProgress: watch.onProgress, signal: controller.signal });
    const merged = text(data.videoUrl);
    if (!merged) throw new Error('配音合成未返回视频');
    return absoluteMediaUrl(merged);
  } catch (err) {
    if (timedOut) throw new Error('配音合成超时');
    if (controller.signal.aborted) throw new ComposeStopped();
    throw err;
  } finally {
    clearTimeout(timer);
    watch.signal?.removeEventListener('abort', stop);
  }
}

export async function composeOnPlatform(body: Record<string, unknown>, watch: ComposeWatch = {}): Promise<string> {
  const data = await runPlatformJob('/api/video-edit/compose/jobs', body, watch);
  const url = text(data.videoUrl);
  if (!url) throw new Error('剪辑服务未返回视频');
  return absoluteMediaUrl(url);
}

export async function fetchServerHistory(): Promise<unknown[]> {
  const data = rec(await apiService.get('/ai-enhanced/history', { params: { page: 1, pageSize: 50 } }));
  return Array.isArray(data.items) ? data.items : [];
}

/** Sends an entry; the answer is the platform's id for it (empty when it gave none). */
export async function postHistory(entry: HistoryEntry): Promise<string> {
  const data = rec(await apiService.post('/ai-enhanced/history', {
    feature: 'ai-factory',
    category: entry.category,
    content: entry.content,
    config: entry.config,
    status: entry.status,
    provider: entry.provider,
    model: entry.model,
    source: 'web',
  }));
  return typeof data.id === 'number' ? String(data.id) : text(data.id);
}

export function deleteServerHistory(id: string): Promise<unknown> {
  return apiService.delete(`/ai-enhanced/history/${encodeURIComponent(id)}`);
}

export function saveMaterial(record: MaterialRecord): Promise<unknown> {
  return apiService.post('/materials', record);
}
