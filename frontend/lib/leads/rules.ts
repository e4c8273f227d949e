// Lead acquisition rules: vocabularies, the figures and texts the pages derive from answers.
import dayjs from 'dayjs';
import type { Vocabulary } from '../vocabulary';
import type { Quota, RiskEntry, RunResult, SendAnswer } from '../endpoints/commentDelivery';
import type { Lead } from '../endpoints/acquisition';

/** A platform that accounts are authorised on by QR code: its look on the authorisation page. */
export interface AuthPlatform {
  value: string;
  label: string;
  color: string;
  background: string;
  line: string;
}

export const SHORT_VIDEO_PLATFORMS: readonly AuthPlatform[] = [
  { value: 'douyin', label: '抖音', color: '#161823', background: '#eef0f2', line: '扫码登录抖音创作者中心，支持多账号矩阵' },
  { value: 'kuaishou', label: '快手', color: '#FF4906', background: '#fff0ea', line: '扫码登录快手网页版，支持多账号矩阵' },
  { value: 'xiaohongshu', label: '小红书', color: '#FF2442', background: '#ffeef1', line: '扫码登录小红书网页版，支持多账号矩阵' },
];

export const DEMO_TAG = '演示平台';

export function platformLabel(value: string, platforms: readonly { value: string; label: string }[] = SHORT_VIDEO_PLATFORMS): string {
  return platforms.find((p) => p.value === value)?.label ?? value;
}

export const ACCOUNT_STATES: Vocabulary = [
  { value: 'active', label: '已授权', color: 'green' },
  { value: 'expired', label: '已过期', color: 'red' },
];

export const DELIVERY_STATES: Vocabulary = [
  { value: 'success', label: '已发送', color: 'green' },
  { value: 'pending', label: '待发送', color: 'processing' },
  { value: 'failed', label: '失败', color: 'red' },
  { value: 'deleted', label: '被删除', color: 'red' },
  { value: 'limited', label: '被限流', color: 'orange' },
  { value: 'folded', label: '被折叠', color: 'default' },
];

export const REPORTABLE_STATES = [
  { value: 'deleted', label: '评论被删除' },
  { value: 'limited', label: '被限流（评论不展示）' },
  { value: 'folded', label: '被折叠' },
] as const;

export const EXECUTION_STATES: Vocabulary = [
  { value: 'sent', label: '已发送', color: 'green' },
  { value: 'failed', label: '失败', color: 'red' },
  { value: 'processing', label: '执行中', color: 'processing' },
];

export const LEAD_STATES: Vocabulary = [
  { value: 'new', label: '新线索', color: 'blue' },
  { value: 'contacted', label: '已联系', color: 'cyan' },
  { value: 'qualified', label: '已确认', color: 'green' },
  { value: 'converted', label: '已转化', color: 'gold' },
  { value: 'invalid', label: '无效', color: 'default' },
];

export const TASK_STATES: Vocabulary = [
  { value: 'pending', label: '待启动', color: 'default' },
  { value: 'running', label: '运行中', color: 'green' },
  { value: 'paused', label: '已暂停', color: 'orange' },
  { value: 'completed', label: '已完成', color: 'blue' },
];

export const CHANNELS: Vocabulary = [
  { value: 'douyin', label: '抖音', color: '#ff4d4f' },
  { value: 'xiaohongshu', label: '小红书', color: '#ff7a45' },
  { value: 'wechat', label: '微信', color: '#52c41a' },
  { value: 'kuaishou', label: '快手', color: '#fa8c16' },
  { value: 'linkedin', label: 'LinkedIn', color: '#6d28d9' },
  { value: 'other', label: '其他' },
];

// ---- QR authorisation

/** A data address as it is; bare Base64 is a PNG. */
export function qrImageSrc(image: string | undefined | null): string | undefined {
  if (!image) return undefined;
  return image.startsWith('data:') ? image : `data:image/png;base64,${image}`;
}

/** "会话约 N 分钟内有效" for a positive lifetime in seconds. */
export function sessionLifetimeText(expiresIn: number | undefined): string | undefined {
  if (!expiresIn || expiresIn <= 0) return undefined;
  return `会话约 ${Math.ceil(expiresIn / 60)} 分钟内有效`;
}

export type PollOutcome = 'success' | 'ended' | 'waiting';

export function pollOutcome(status: string | undefined): PollOutcome {
  if (status === 'success') return 'success';
  if (status === 'expired' || status === 'failed' || status === 'cancelled') return 'ended';
  return 'waiting';
}

export function unbindText(platformName: string | undefined, accountName: string | undefined, consequence: string): string {
  return `确定解绑「${platformName ?? ''}」账号「${accountName ?? ''}」吗？${consequence}`;
}

// ---- comment centre

export interface QuotaLook {
  percent: number;
  failed: boolean;
}

/** The bar of today's quota; at most 3 left shows it failed. Null: nothing to show. */
export function quotaLook(quota: Quota | null | undefined): QuotaLook | null {
  if (!quota || !(quota.limit > 0)) return null;
  return { percent: Math.min(100, Math.round((quota.used / quota.limit) * 100)), failed: quota.remaining <= 3 };
}

/**
 * What the quota card says instead of the day's remainder when no account may send now:
 * the limit or the breaker that holds them and, when known, the time of the next possible send.
 */
export function quotaBlockedText(quota: Quota | null | undefined, now: Date = new Date()): string | null {
  if (!quota || quota.sendable !== false) return null;
  const reason = quota.blockedReason || '该平台暂无可发送的账号';
  if (!quota.nextSendAt) return `当前无法发送：${reason}`;
  const next = dayjs(quota.nextSendAt);
  if (!next.isValid()) return `当前无法发送：${reason}`;
  const when = next.isSame(dayjs(now), 'day') ? next.format('HH:mm') : next.format('MM-DD HH:mm');
  return `当前无法发送：${reason}，最早 ${when} 可再发送`;
}

export function limitText(limit: { perHour?: number; perDay?: number } | undefined): string {
  if (!limit || limit.perHour === undefined || limit.perDay === undefined) return '—';
  return `${limit.perHour}条/时 · ${limit.perDay}条/天`;
}

export function riskLine(entry: RiskEntry): string {
  const rate = Math.round((entry.failureRate ?? 0) * 100);
  return `${entry.platformName ?? ''} · ${entry.accountName || '未知账号'}：近24h失败率 ${rate}%`;
}

export type RiskSummary =
  | { kind: 'broken'; title: string; detail: string }
  | { kind: 'none' }
  | { kind: 'healthy' };

export function riskSummary(entries: RiskEntry[]): RiskSummary {
  const broken = entries.filter((e) => e.isBroken);
  if (broken.length > 0) {
    return { kind: 'broken', title: `${broken.length} 个账号已触发平台熔断`, detail: broken.map(riskLine).join('；') };
  }
  return entries.length === 0 ? { kind: 'none' } : { kind: 'healthy' };
}

export interface Notice {
  kind: 'success' | 'warning' | 'info';
  text: string;
}

/** What a send answer tells the user: a success, or a refusal with its reason as a second message. */
export function sendNotices(answer: SendAnswer | null | undefined): { sent: boolean; notices: Notice[] } {
  const code = answer?.code;
  if (typeof code === 'number' && code !== 0 && code !== 200) {
    const notices: Notice[] = [{ kind: 'warning', text: answer?.message || '发送被拦截' }];
    if (answer?.blockedReason) notices.push({ kind: 'info', text: `原因：${answer.blockedReason}` });
    return { sent: false, notices };
  }
  return { sent: true, notices: [{ kind: 'success', text: answer?.message || '发送成功' }] };
}

/** A refusal that came as a failed envelope whose data names the reason; null for other failures. */
export function refusalInFailure(failure: { code: number; message: string; data: unknown }): SendAnswer | null {
  const d = failure.data as { message?: string; blockedReason?: string; code?: number } | null;
  if (!d || typeof d !== 'object' || !d.blockedReason) return null;
  return { code: d.code || failure.code || 1, message: d.message || failure.message, blockedReason: d.blockedReason };
}

/** Addresses one a line, trimmed, blank lines dropped. */
export function splitTargetUrls(text: string | undefined): string[] {
  return (text ?? '')
    .split(/\r?\n/)
    .map((l) => l.trim())
    .filter((l) => l !== '');
}

/** Refusal text of a task's addresses, or null when there is at least one. */
export function targetUrlsRefusal(text: string | undefined): string | null {
  return splitTargetUrls(text).length === 0 ? '请至少填写一个目标内容链接' : null;
}

export function runSummary(r: RunResult): string {
  const base = `执行完成：处理 ${r.processed} 条，成功 ${r.sent} 条，跳过 ${r.skipped} 条`;
  return r.errors.length > 0 ? `${base}，提示：${r.errors.join('；')}` : base;
}

// ---- board, leads, tasks

export function newLeadsGrowth(newLeads: number, total: number): string {
  return total > 0 ? `↑ ${Math.round((newLeads / total) * 100)}%` : '—';
}

/** A bar's height in pixels: relative to the largest value (at least 1) within the area. */
export function barHeight(value: number, largest: number, area = 160): number {
  return Math.round(((value || 0) / Math.max(1, largest)) * area);
}

export function scoreColour(score: number | undefined): 'green' | 'orange' | 'red' {
  const s = score ?? 0;
  if (s >= 80) return 'green';
  if (s >= 50) return 'orange';
  return 'red';
}

/** The page's own filter over loaded leads: search in name or phone, and the state. */
export function filterLeads<T extends Pick<Lead, 'name' | 'phone' | 'status'>>(rows: T[], search: string, status?: string): T[] {
  const needle = search.trim();
  return rows.filter(
    (l) => (!status || l.status === status) && (!needle || (l.name ?? '').includes(needle) || (l.phone ?? '').includes(needle)),
  );
}

export function progressPercent(actual: number | undefined, target: number | undefined): number {
  if (!target || target <= 0) return 0;
  return Math.min(100, Math.round(((actual ?? 0) / target) * 100));
}

/** How a task's leads arrive: "约每 N 分钟 1 条" while it runs; nothing when the interval is unknown or the task is not running. */
export function collectPace(task: { status: string; collectMinutes?: number; actualCount?: number; targetCount: number }): string | null {
  if (task.status !== 'running' || !task.collectMinutes || !(task.collectMinutes > 0)) return null;
  if ((task.actualCount ?? 0) >= task.targetCount) return null;
  return `约每 ${task.collectMinutes} 分钟 1 条`;
}

export function deleteTaskTitle(title: string): string {
  return `确认删除任务 "${title}"？`;
}

export type LeadSortField = 'aiScore' | 'createdAt';

/** Loaded leads in the table's order: AI score or creation time. */
export function sortLeads<T extends Pick<Lead, 'aiScore' | 'createdAt'>>(rows: T[], field: LeadSortField, order: 'ascend' | 'descend'): T[] {
  const sign = order === 'ascend' ? 1 : -1;
  const key = (l: T) => (field === 'aiScore' ? l.aiScore ?? 0 : Date.parse(l.createdAt) || 0);
  return [...rows].sort((a, b) => sign * (key(a) - key(b)));
}
