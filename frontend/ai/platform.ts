// The AI engine's calls through the platform: chat, pictures, picture review, the AI mark, keys.

import { runSignal } from './stop';
import { createFetchApi, type FetchApi } from '@/lib/fetchApi';
import { resolveMediaUrl } from '@/lib/config';
import { getAuthToken } from '@/lib/session';
import { PROVIDER_IDS, resolveProviderAlias, type ProviderId } from './providers';

export const NOT_SIGNED_IN = '未登录，请先登录';

export interface ChatMessage {
  role: 'system' | 'user' | 'assistant';
  content: string;
}

export interface ChatReply {
  message: string;
  provider?: string;
  modelName?: string;
}

export interface PlatformCalls {
  chat(messages: ChatMessage[], preferProvider?: ProviderId): Promise<ChatReply>;
  image(prompt: string, size: string, n?: number): Promise<string[]>;
  visionReview(images: string[]): Promise<{ report: string; reviewed?: number }>;
  aigcBadge(videoUrl: string): Promise<string>;
  providerKeys(): Promise<unknown>;
}

export interface PlatformLimits {
  chatMs: number;
  imageMs: number;
  visionMs: number;
  badgeMs: number;
}

export const PLATFORM_LIMITS: PlatformLimits = { chatMs: 30000, imageMs: 300000, visionMs: 300000, badgeMs: 180000 };

function requireToken(): void {
  if (!getAuthToken()) throw new Error(NOT_SIGNED_IN);
}

function record(value: unknown): Record<string, unknown> {
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

const PREFER: Partial<Record<ProviderId, string>> = { alibaba: 'aliyun', tencent: 'tencent' };

/** The engine's calls to the platform server, through the web client's API layer. */
export function createPlatformCalls(limits: PlatformLimits = PLATFORM_LIMITS): PlatformCalls {
  const chatApi: FetchApi = createFetchApi(limits.chatMs);
  const imageApi: FetchApi = createFetchApi(limits.imageMs);
  const visionApi: FetchApi = createFetchApi(limits.visionMs);
  const badgeApi: FetchApi = createFetchApi(limits.badgeMs);
  return {
    async chat(messages, preferProvider) {
      requireToken();
      const body: Record<string, unknown> = { messages, stream: false, modelKey: 'auto' };
      const prefer = preferProvider ? PREFER[preferProvider] : undefined;
      if (prefer) body.preferProvider = prefer;
      const data = record(await chatApi.post('/api/ai-chat/chat', body, { signal: runSignal() }));
      const message = text(data.message);
      if (!message.trim()) throw new Error('模型未返回内容');
      return { message, provider: text(data.provider) || undefined, modelName: text(data.modelName) || undefined };
    },
    async image(prompt, size, n) {
      requireToken();
      const body: Record<string, unknown> = { prompt, size };
      if (n !== undefined) body.n = n;
      const data = record(await imageApi.post('/api/ai-chat/image', body, { signal: runSignal() }));
      // The platform keeps pictures it stores under its own paths; later phases fetch them.
      const urls = Array.isArray(data.urls) ? data.urls.filter((u): u is string => typeof u === 'string' && u !== '') : [];
      if (urls.length) return urls.map(resolveMediaUrl);
      const single = text(data.imageUrl) || text(data.url);
      return single ? [resolveMediaUrl(single)] : [];
    },
    async visionReview(images) {
      requireToken();
      const data = record(await visionApi.post('/api/ai-chat/vision-review', { images: images.slice(0, 6) }, { signal: runSignal() }));
      const reviewed = typeof data.reviewed === 'number' ? data.reviewed : undefined;
      return { report: text(data.report), reviewed };
    },
    async aigcBadge(videoUrl) {
      requireToken();
      const data = record(await badgeApi.post('/api/video-edit/aigc-badge', { videoUrl }, { signal: runSignal() }));
      const marked = text(data.videoUrl);
      if (!marked) throw new Error('服务端未返回打标视频');
      return marked.startsWith('http') ? marked : resolveMediaUrl(marked);
    },
    async providerKeys() {
      requireToken();
      return createFetchApi(limits.chatMs).get('/api/ai-config/keys', { params: { raw: 1 } });
    },
  };
}

export type ProviderKeys = Record<ProviderId, string>;

export function emptyKeys(): ProviderKeys {
  return { tencent: '', alibaba: '', volcano: '' };
}

/** Maps the platform's key list (provider names as it spells them) to our three providers. */
export function keysFromList(list: unknown): ProviderKeys {
  const keys = emptyKeys();
  if (!Array.isArray(list)) return keys;
  for (const item of list) {
    const entry = record(item);
    const id = resolveProviderAlias(text(entry.provider));
    const apiKey = text(entry.apiKey).trim();
    if (id && apiKey) keys[id] = apiKey;
  }
  return keys;
}

/**
 * Provider keys held in memory only (never in browser storage) and reused for a
 * while so a run does not ask the platform for every phase.
 */
export class ProviderKeyStore {
  private keys: ProviderKeys | null = null;
  private loadedAt = 0;

  constructor(
    private readonly load: () => Promise<unknown>,
    private readonly ttlMs = 300000,
    private readonly now: () => number = Date.now,
  ) {}

  async get(): Promise<ProviderKeys> {
    if (this.keys && this.now() - this.loadedAt < this.ttlMs) return this.keys;
    // A failed load is not kept: keys added meanwhile count on the next run.
    if (!getAuthToken()) return emptyKeys();
    try {
      this.keys = keysFromList(await this.load());
      this.loadedAt = this.now();
      return this.keys;
    } catch {
      return emptyKeys();
    }
  }

  clear(): void {
    this.keys = null;
  }
}

export function hasKey(keys: ProviderKeys, id: ProviderId): boolean {
  return PROVIDER_IDS.includes(id) && keys[id] !== '';
}
