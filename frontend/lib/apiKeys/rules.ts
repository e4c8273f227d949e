// Rules of the "API 设置" page: figures, balances, and the texts of its answers.
import { PROVIDER_CONSOLE_URLS } from '../providerConsoles';
import type { Vocabulary } from '../vocabulary';

export type ProviderValue = 'dashscope' | 'tokenhub' | 'volcano';

export interface KeyEntry {
  id: number;
  provider: string;
  providerName: string;
  apiKey: string;
  status: string;
  isPrimary: boolean;
  isSecondary: boolean;
  usage: number;
  limit?: number | null;
  failCount: number;
  lastUsedAt?: string | null;
  createdAt?: string;
}

export interface KeyBalance {
  balance: number | null;
  unit?: string | null;
  message?: string | null;
}

/** An answer of the platform as the page reads it. */
export interface KeyAnswer {
  success?: boolean;
  data?: unknown;
  valid?: boolean;
  error?: unknown;
  message?: string;
}

export interface ProviderInfo {
  value: ProviderValue;
  name: string;
  short: string;
  models: string;
  features: string;
  consoleUrl: string;
}

export const PROVIDERS: ProviderInfo[] = [
  {
    value: 'dashscope',
    name: '阿里云百炼 (DashScope)',
    short: '— 通义千问/DeepSeek/WAN/HappyHorse',
    models: '支持模型：通义千问 Qwen 系列、DeepSeek R1/V3、WAN 图像、HappyHorse 视频、千问 TTS',
    features: '适用功能：文案创作、图片生成、视频生成、配音合成、反AI化重写',
    consoleUrl: PROVIDER_CONSOLE_URLS.dashscope,
  },
  {
    value: 'tokenhub',
    name: '腾讯云TokenHub',
    short: '— 混元/可灵/Vidu/Kimi/数字人/YT-VITA',
    models: '支持模型：混元 Image/Video、可灵 KLING、Vidu、Kimi K3、优图数字人、YT-VITA 视频理解',
    features: '适用功能：图片生成、视频生成、数字人口播、智能剪辑素材理解',
    consoleUrl: PROVIDER_CONSOLE_URLS.tokenhub,
  },
  {
    value: 'volcano',
    name: '火山方舟 (Volcano Ark)',
    short: '— Doubao Seed/Seedream/Seedance/SeedEdit',
    models: '支持模型：Doubao Seed 2.1 Pro/Turbo、Seedream 5.0 图像、Seedance 2.5 视频、SeedEdit 图像编辑、Seed Audio TTS',
    features: '适用功能：智能剪辑素材理解、图片生成、视频生成、配音、BGM',
    consoleUrl: PROVIDER_CONSOLE_URLS.volcano,
  },
];

export interface KeyFigures {
  active: number;
  total: number;
  usage: number;
  ready: boolean;
}

export function keyFigures(entries: KeyEntry[]): KeyFigures {
  return {
    active: entries.filter((e) => e.status === 'active').length,
    total: entries.length,
    usage: entries.reduce((sum, e) => sum + (Number(e.usage) || 0), 0),
    ready: entries.length > 0,
  };
}

export interface FeatureTag {
  label: string;
  ready: boolean;
}

const KEYED_FEATURES = ['AI 对话', 'AI 创作工厂', '自媒体/文案生成', '话术生成', '数字人·声音克隆'];
const ALWAYS_READY = ['自动回复', '内容发布'];

export function featureTags(hasKeys: boolean): FeatureTag[] {
  return [
    ...KEYED_FEATURES.map((label) => ({ label, ready: hasKeys })),
    ...ALWAYS_READY.map((label) => ({ label, ready: true })),
  ];
}

/** The balance cell: "—" while unknown, the provider's word when it has no query, else the amount. */
export function balanceText(balance: KeyBalance | undefined): { text: string; amount: boolean } {
  if (!balance) return { text: '—', amount: false };
  if (balance.balance === null || balance.balance === undefined) {
    return { text: balance.message || '不支持查询', amount: false };
  }
  return { text: `¥ ${Number(balance.balance).toFixed(2)} / ${balance.unit ?? ''}`, amount: true };
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** The list shown after a load, or nothing when the answer should leave the shown list alone. */
export function listedKeys(answer: KeyAnswer | null): KeyEntry[] | null {
  return answer?.success === true && Array.isArray(answer.data) ? (answer.data as KeyEntry[]) : null;
}

export function testOutcome(providerName: string, answer: KeyAnswer): { ok: boolean; text: string } {
  if (answer.success === true && answer.valid === true) {
    return { ok: true, text: `${providerName} 连接正常：${answer.message || 'API Key 验证成功'}` };
  }
  return { ok: false, text: `${providerName} 连接失败：${answer.message || text(answer.error) || '验证失败'}` };
}

export function testTransportFailure(providerName: string, err: unknown): string {
  return `${providerName} 测试失败：${(err instanceof Error && err.message) || '网络错误'}`;
}

export function addFailure(answer: KeyAnswer): string {
  return text(answer.error) || answer.message || '保存失败';
}

export function transportFailure(err: unknown, fallback: string): string {
  return (err instanceof Error && err.message) || fallback;
}

export function choiceFailure(answer: KeyAnswer): string {
  return text(answer.error) || '设置失败';
}

/** The body of an added key: without a secret the API key stands in for it. */
export function addKeyBody(values: { provider: string; apiKey: string; secretKey?: string }) {
  return {
    provider: values.provider,
    apiKey: values.apiKey,
    secretKey: values.secretKey ? values.secretKey : values.apiKey,
    isSecondary: false,
  };
}

export const KEY_STATES: Vocabulary = [
  { value: 'active', label: '启用', color: 'success' },
  { value: 'disabled', label: '禁用', color: 'error' },
];
