// The page's own requests: platform chat and image calls as the direct paths use
// them, direct provider chat for the voice-over narration, the voice-over merge,
// history and content-centre saves.
import apiClient from '@/lib/apiClient';
import apiService from '@/lib/apiService';
import { getApiBase } from '@/lib/config';
import { ApiError, createFetchApi } from '@/lib/fetchApi';
import { getAuthToken } from '@/lib/session';
import { getEngine } from '@/ai/engine';
import { createProviderMedia } from '@/ai/media';
import { NOT_SIGNED_IN, type ChatMessage, type ProviderKeys } from '@/ai/platform';
import { PROVIDERS, type ProviderId } from '@/ai/providers';
import type { HistoryEntry, MaterialRecord } from './history';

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
// Composition has no limit of its own; the run's five-minute race bounds it.
const composeApi = createFetchApi(24 * 3600 * 1000);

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
    data = rec(await chatApi.post('/api/ai-chat/chat', body));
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
  const data = rec(await imageApi.post('/api/ai-chat/image', { prompt, size, n }));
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

export async function mergeVoiceOver(videoUrl: string, audioUrl: string): Promise<string> {
  const body = rec(await apiClient.post('/video-voice/synthesize', { videoUrl, audioUrl }, { timeout: 300000 }));
  const merged = text(rec(body.data).videoUrl);
  if (!merged) throw new Error('配音合成未返回视频');
  return absoluteMediaUrl(merged);
}

export async function composeOnPlatform(body: Record<string, unknown>): Promise<string> {
  const data = rec(await composeApi.post('/api/video-edit/compose', body));
  const url = text(data.videoUrl);
  if (!url) throw new Error('剪辑服务未返回视频');
  return absoluteMediaUrl(url);
}

export async function fetchServerHistory(): Promise<unknown[]> {
  const data = rec(await apiService.get('/ai-enhanced/history', { params: { page: 1, pageSize: 50 } }));
  return Array.isArray(data.items) ? data.items : [];
}

export function postHistory(entry: HistoryEntry): Promise<unknown> {
  return apiService.post('/ai-enhanced/history', {
    feature: 'ai-factory',
    category: entry.category,
    content: entry.content,
    config: entry.config,
    status: entry.status,
    provider: entry.provider,
    model: entry.model,
    source: 'web',
  });
}

export function deleteServerHistory(id: string): Promise<unknown> {
  return apiService.delete(`/ai-enhanced/history/${encodeURIComponent(id)}`);
}

export function saveMaterial(record: MaterialRecord): Promise<unknown> {
  return apiService.post('/materials', record);
}
