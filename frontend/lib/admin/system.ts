// Display rules of the administrator's system pages: providers, announcements, the
// operation log, app versions, the support code and the API statistics.
import dayjs from 'dayjs';
import type { Vocabulary } from '../vocabulary';

/** A server time as local date and time; "-" when absent or unreadable. */
export function timeText(t: string | null | undefined, format = 'YYYY-MM-DD HH:mm'): string {
  if (!t || Number.isNaN(Date.parse(t))) return '-';
  return dayjs(t).format(format);
}

// ---------------------------------------------------------------- providers

export interface ProviderType {
  code: string;
  label: string;
}

/** The provider type codes the platform knows, with their labels; used when the server serves none. */
export const PROVIDER_TYPES: readonly ProviderType[] = [
  { code: 'tokenhub', label: '腾讯云 TokenHub' },
  { code: 'dashscope', label: '阿里云百炼（DashScope）' },
  { code: 'siliconflow', label: 'SiliconFlow' },
  { code: 'oneapi', label: 'OneAPI' },
  { code: 'newapi', label: 'NewAPI' },
  { code: 'openrouter', label: 'OpenRouter' },
  { code: 'openai', label: 'OpenAI（GPT-4/GPT-4o）' },
  { code: 'anthropic', label: 'Anthropic（Claude）' },
  { code: 'deepseek', label: '深度求索（DeepSeek）' },
  { code: 'zhipu', label: '智谱 AI（GLM-4）' },
  { code: 'moonshot', label: '月之暗面（Kimi）' },
  { code: 'qwen', label: '阿里通义千问' },
  { code: 'doubao', label: '字节豆包' },
  { code: 'wenxin', label: '百度文心一言' },
  { code: 'hunyuan', label: '腾讯混元' },
  { code: 'spark', label: '科大讯飞星火' },
  { code: 'baichuan', label: '百川智能' },
  { code: 'minimax', label: 'MiniMax（abab）' },
  { code: 'stepfun', label: '阶跃星辰' },
  { code: 'yi', label: '零一万物（Yi）' },
  { code: 'sensetime', label: '商汤日日新' },
  { code: 'openai-dalle', label: 'OpenAI DALL-E' },
  { code: 'cogview', label: '智谱 CogView' },
  { code: 'tongyi-wanxiang', label: '通义万相' },
  { code: 'doubao-image', label: '豆包图像' },
  { code: 'jimeng', label: '字节即梦 AI' },
  { code: 'midjourney', label: 'Midjourney' },
  { code: 'stable-diffusion', label: 'Stable Diffusion' },
  { code: 'flux', label: 'Black Forest Labs Flux' },
  { code: 'kling', label: '可灵 AI（Kling）' },
  { code: 'sora', label: 'OpenAI Sora' },
  { code: 'cogvideox', label: '智谱 CogVideoX' },
  { code: 'doubao-video', label: '豆包视频' },
  { code: 'tongyi-wanxiang-video', label: '通义万相视频' },
  { code: 'jimeng-video', label: '即梦视频' },
  { code: 'runway', label: 'Runway Gen-3' },
  { code: 'pika', label: 'Pika Labs' },
  { code: 'luma', label: 'Luma Dream Machine' },
  { code: 'vidu', label: '生数科技 Vidu' },
  { code: 'elevenlabs', label: 'ElevenLabs' },
  { code: 'azure-speech', label: 'Azure 语音' },
  { code: 'aliyun-tts', label: '阿里云语音' },
  { code: 'volcengine-tts', label: '火山引擎语音' },
  { code: 'tencent-tts', label: '腾讯云语音' },
  { code: 'doubao-tts', label: '豆包语音' },
  { code: 'minimax-tts', label: 'MiniMax TTS' },
  { code: 'tencent-zhiying', label: '腾讯智影数字人' },
  { code: 'aliyun-digital-human', label: '阿里云数字人' },
  { code: 'baidu-digital-human', label: '百度数字人' },
  { code: 'heygen', label: 'HeyGen' },
  { code: 'synthesia', label: 'Synthesia' },
  { code: 'doubao-digital-human', label: '豆包数字人' },
  { code: 'custom', label: '自定义' },
];

/** Provider as the list shows it; the key itself never comes back, only whether one is set. */
export interface ProviderLike {
  name: string;
  type: string;
  category?: string | null;
  enabled?: boolean;
  clientVisible?: boolean;
}

export function typeLabel(code: string, types: readonly ProviderType[] = PROVIDER_TYPES): string {
  return types.find((t) => t.code === code)?.label ?? code;
}

/** The page's search (name, type code or type label, ignoring case) and category tab over the loaded list. */
export function filterProviders<P extends ProviderLike>(
  rows: readonly P[],
  search: string,
  category: string,
  types: readonly ProviderType[] = PROVIDER_TYPES,
): P[] {
  const needle = search.trim().toLowerCase();
  return rows.filter((p) => {
    if (category !== 'all' && (p.category ?? '') !== category) return false;
    if (!needle) return true;
    return [p.name, p.type, typeLabel(p.type, types)].some((s) => (s ?? '').toLowerCase().includes(needle));
  });
}

export interface ProviderFigures {
  total: number;
  enabled: number;
  visible: number;
  /** Enabled and visible: what customers can configure. */
  configurable: number;
}

export function providerFigures(rows: readonly ProviderLike[]): ProviderFigures {
  return {
    total: rows.length,
    enabled: rows.filter((p) => p.enabled).length,
    visible: rows.filter((p) => p.clientVisible).length,
    configurable: rows.filter((p) => p.enabled && p.clientVisible).length,
  };
}

export interface ProviderFormValues {
  name: string;
  type: string;
  baseUrl?: string;
  apiKey?: string;
  enabled: boolean;
  clientVisible: boolean;
  isDefault: boolean;
  priority?: number | null;
  remark?: string;
}

export interface ProviderBody {
  name: string;
  type: string;
  baseUrl: string;
  apiKey?: string;
  enabled: boolean;
  clientVisible: boolean;
  isDefault: boolean;
  priority: number;
  remark: string;
}

export const PROVIDER_DEFAULTS = { enabled: true, clientVisible: true, isDefault: false, priority: 100 } as const;

/**
 * The body of a create or an update. The key is write-only: an update leaves an empty
 * (or blank) key out, so the stored key stays as it is.
 */
export function providerBody(values: ProviderFormValues, editing: boolean): ProviderBody {
  const key = (values.apiKey ?? '').trim();
  const body: ProviderBody = {
    name: values.name.trim(),
    type: values.type,
    baseUrl: (values.baseUrl ?? '').trim(),
    enabled: values.enabled,
    clientVisible: values.clientVisible,
    isDefault: values.isDefault,
    priority: typeof values.priority === 'number' && Number.isFinite(values.priority) ? values.priority : PROVIDER_DEFAULTS.priority,
    remark: (values.remark ?? '').trim(),
  };
  if (key || !editing) body.apiKey = key;
  return body;
}

// ---------------------------------------------------------------- announcements

export const ANNOUNCEMENT_TYPES: Vocabulary = [
  { value: 'info', label: '提示', color: 'blue' },
  { value: 'warning', label: '警告', color: 'orange' },
  { value: 'important', label: '重要', color: 'red' },
];

export const ANNOUNCEMENT_TARGETS: Vocabulary = [
  { value: 'all', label: '全员', description: '全员（代理商 + 客户）', color: 'purple' },
  { value: 'agent', label: '代理商', description: '仅代理商', color: 'cyan' },
  { value: 'user', label: '客户', description: '仅客户', color: 'green' },
];

export const ANNOUNCEMENT_STATES: Vocabulary = [
  { value: 'draft', label: '草稿' },
  { value: 'published', label: '已发布', color: 'green' },
  { value: 'archived', label: '已归档' },
];

/** What the row's switch sends: a draft is published, a published one withdrawn; archived ones have no switch. */
export function announcementSwitch(status: string): { next: 'published' | 'draft'; done: string } | null {
  if (status === 'archived') return null;
  return status === 'published' ? { next: 'draft', done: '已撤回为草稿' } : { next: 'published', done: '已发布' };
}

// ---------------------------------------------------------------- operation log

export const LOG_ACTIONS = ['登录', '登出', '创建', '更新', '删除', '冻结', '启用'] as const;

const ACTION_COLOURS: ReadonlyArray<[string[], string]> = [
  [['登录', 'logout'], 'blue'],
  [['创建', 'create'], 'green'],
  [['更新', 'update'], 'orange'],
  [['删除', 'delete'], 'red'],
  [['冻结', 'disable'], 'purple'],
];

/** Tag colour of a free-text action by the first word group it contains; undefined is a plain tag. */
export function logActionColor(action: string | null | undefined): string | undefined {
  const text = (action ?? '').toLowerCase();
  return ACTION_COLOURS.find(([words]) => words.some((w) => text.includes(w)))?.[1];
}

// ---------------------------------------------------------------- app versions

export const VERSION_PLATFORMS: Vocabulary = [
  { value: 'android', label: 'Android', color: 'green' },
  { value: 'ios', label: 'iOS', color: 'blue' },
];

export const VERSION_STATES: Vocabulary = [
  { value: 'active', label: '启用', color: 'green' },
  { value: 'inactive', label: '禁用' },
];

// ---------------------------------------------------------------- support code

export const SUPPORT_CODE_MAX_BYTES = 5 * 1024 * 1024;

/** Why a file cannot be the support code, or null when it may be posted. */
export function supportImageRefusal(file: { type: string; size: number }): string | null {
  if (!file.type.startsWith('image/')) return '请上传图片文件';
  if (file.size > SUPPORT_CODE_MAX_BYTES) return '图片大小不能超过 5MB';
  return null;
}

// ---------------------------------------------------------------- API statistics

/** Bar lengths in percent of the largest value (a lone zero bar stays empty). */
export function barShares(values: readonly number[]): number[] {
  const max = Math.max(0, ...values);
  return values.map((v) => (max > 0 ? Math.round((Math.max(0, v) / max) * 1000) / 10 : 0));
}

export function successRate(success: number, total: number): number {
  return total > 0 ? Math.round((success / total) * 1000) / 10 : 0;
}

export function costText(cost: number | null | undefined): string {
  return `¥${(Number(cost) || 0).toFixed(2)}`;
}

export function countText(n: number | null | undefined): string {
  return (Number(n) || 0).toLocaleString('zh-CN');
}
