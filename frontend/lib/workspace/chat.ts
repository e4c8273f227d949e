// Business assistant: model choices, quick questions, titles and the platform's answer.

export interface ModelOption {
  value: string;
  label: string;
  description: string;
}

export const CHAT_MODELS: ModelOption[] = [
  { value: 'auto', label: '智能选择', description: 'AI自动选择最适合的模型' },
  { value: 'deepseek_r1', label: 'DeepSeek-V4', description: '深度推理，适合复杂分析' },
  { value: 'kimi_k2', label: 'Kimi K3', description: '超长上下文，适合长文分析' },
  { value: 'qwen_plus', label: '通义千问 Plus', description: '均衡性能，日常对话' },
  { value: 'qwen_turbo', label: '通义千问 Turbo', description: '快速响应，效率优先' },
  { value: 'hunyuan_instruct', label: '腾讯混元', description: '腾讯混元大模型' },
];

export const QUICK_QUESTIONS: { title: string; text: string }[] = [
  { title: '商业诊断', text: '请帮我分析一下当前的市场竞争格局和我们的优势劣势' },
  { title: '营销策划', text: '帮我制定一份针对年轻用户的营销推广方案' },
  { title: '运营优化', text: '分析一下我们门店的运营效率，提出优化建议' },
  { title: '战略规划', text: '请帮我制定公司未来3年的发展战略规划' },
];

export interface ChatMessage {
  id: string;
  role: 'user' | 'assistant';
  content: string;
  timestamp: number;
  model?: string;
  provider?: string;
  isFallback?: boolean;
  /** A failure that adding a provider key would mend. */
  needsKey?: boolean;
}

export interface Conversation {
  id: string;
  title: string;
  messages: ChatMessage[];
  createdAt: number;
  updatedAt: number;
}

/** The first question's first 30 characters, with "..." when it is longer. */
export function conversationTitle(question: string): string {
  const chars = Array.from(question);
  return chars.length > 30 ? `${chars.slice(0, 30).join('')}...` : question;
}

export type ChatOutcome =
  | { ok: true; message: string; modelName: string; provider: string; isFallback: boolean }
  | { ok: false; error: string };

/** The reason a refusing body gives (`error` as text or as `{ message }`, else `message`). */
function refusalText(b: Record<string, unknown>): string {
  const err = b.error;
  const text = typeof err === 'string' ? err : err && typeof err === 'object' ? String((err as { message?: unknown }).message ?? '') : '';
  return text || (typeof b.message === 'string' ? b.message : '');
}

/**
 * A non-2xx answer is the reason its body gives, else "请求失败" (the platform explains a
 * refusal, such as a missing provider key, and the customer needs to read it); a 2xx body
 * without `success` true is its `error` or "AI服务异常".
 */
export function readChatAnswer(httpOk: boolean, body: unknown): ChatOutcome {
  const b = body && typeof body === 'object' ? (body as Record<string, unknown>) : {};
  if (!httpOk) return { ok: false, error: refusalText(b) || '请求失败' };
  if (b.success !== true) return { ok: false, error: refusalText(b) || 'AI服务异常' };
  const data = b.data && typeof b.data === 'object' ? (b.data as Record<string, unknown>) : {};
  return {
    ok: true,
    message: typeof data.message === 'string' ? data.message : '',
    modelName: typeof data.modelName === 'string' ? data.modelName : '',
    provider: typeof data.provider === 'string' ? data.provider : '',
    isFallback: data.isFallback === true,
  };
}

/** A failure that a provider key in "API 设置" would mend: its bubble links there. */
export function needsProviderKey(error: string): boolean {
  return /API\s*Key|API 设置/i.test(error);
}

export function failureText(error: string): string {
  return `抱歉，发生了错误：${error || '请稍后重试'}`;
}

export function modelBadgeColor(isFallback: boolean | undefined): string {
  return isFallback ? 'orange' : 'green';
}
