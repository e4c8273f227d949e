// The three AI providers and what the pages show of them.

import { ALIBABA_BASE_URL, TENCENT_BASE_URL, VOLCANO_BASE_URL } from './settings';

export type ProviderId = 'tencent' | 'alibaba' | 'volcano';

export interface ProviderRecord {
  id: ProviderId;
  name: string;
  label: string;
  baseUrl: string;
  chatEndpoint: string;
  imageEndpoint: string;
  multimodalImageEndpoint: string;
  videoEndpoint: string;
}

export const PROVIDERS: Readonly<Record<ProviderId, ProviderRecord>> = {
  tencent: {
    id: 'tencent',
    name: 'Tencent TokenHub',
    label: '腾讯云 TokenHub',
    baseUrl: TENCENT_BASE_URL,
    chatEndpoint: '/v1/chat/completions',
    imageEndpoint: '/v1/images/generations',
    multimodalImageEndpoint: '/v1/images/generations',
    videoEndpoint: '/v1/api/video/submit',
  },
  alibaba: {
    id: 'alibaba',
    name: 'Alibaba Bailian',
    label: '阿里云百炼',
    baseUrl: ALIBABA_BASE_URL,
    chatEndpoint: '/compatible-mode/v1/chat/completions',
    imageEndpoint: '/api/v1/services/aigc/image-generation/generation',
    multimodalImageEndpoint: '/api/v1/services/aigc/multimodal-generation/generation',
    videoEndpoint: '/api/v1/services/aigc/video-generation/video-synthesis',
  },
  volcano: {
    id: 'volcano',
    name: 'Volcano Ark',
    label: '火山方舟',
    baseUrl: VOLCANO_BASE_URL,
    chatEndpoint: '/chat/completions',
    imageEndpoint: '/images/generations',
    multimodalImageEndpoint: '/images/generations',
    videoEndpoint: '/contents/generations/tasks',
  },
};

export const PROVIDER_IDS: readonly ProviderId[] = ['tencent', 'alibaba', 'volcano'];

// Provider names as the platform's key list spells them.
export const PROVIDER_ALIASES: Readonly<Record<string, ProviderId>> = {
  tokenhub: 'tencent',
  tencent: 'tencent',
  dashscope: 'alibaba',
  alibaba: 'alibaba',
  ark: 'volcano',
  volcano: 'volcano',
};

export function getProvider(id: string): ProviderRecord | undefined {
  return Object.prototype.hasOwnProperty.call(PROVIDERS, id) ? PROVIDERS[id as ProviderId] : undefined;
}

export function resolveProviderAlias(name: string): ProviderId | undefined {
  const key = String(name ?? '').trim().toLowerCase();
  return Object.prototype.hasOwnProperty.call(PROVIDER_ALIASES, key) ? PROVIDER_ALIASES[key] : undefined;
}
