// Display rules of the agent back office: periods, plans, fees, tickets' SLA, settlement.
import dayjs from 'dayjs';
import type { AgentCustomer, CustomerFeature } from '../endpoints/agentCustomers';
import type { AgentStatistics, Period, SettlementMonth } from '../endpoints/agent';
import type { Ticket, TicketResponse } from '../endpoints/tickets';
import type { VocabularyEntry } from '../vocabulary';
import * as palette from '../palette';

// ---- workbench

export const PERIODS: { value: Period; label: string }[] = [
  { value: 'today', label: '今日' },
  { value: 'week', label: '本周' },
  { value: 'month', label: '本月' },
  { value: 'all', label: '全部' },
];

/** The period's label, empty for `all` (the figures then speak of the whole time). */
export function periodPrefix(period: Period): string {
  return period === 'all' ? '' : (PERIODS.find((p) => p.value === period)?.label ?? '');
}

/** "本周新增 3 客户 / 2 工单"; no badge for the whole time. */
export function periodBadge(period: Period, stats: Pick<AgentStatistics, 'periodNewCustomers' | 'periodNewTickets'>): string | null {
  if (period === 'all') return null;
  return `${periodPrefix(period)}新增 ${stats.periodNewCustomers ?? 0} 客户 / ${stats.periodNewTickets ?? 0} 工单`;
}

/** The customer figure's second line: the period's new customers, else this month's. */
export function newCustomersLine(period: Period, stats: AgentStatistics): string {
  const n = period === 'all' ? stats.newCustomersThisMonth : (stats.periodNewCustomers ?? stats.newCustomersThisMonth);
  return `${periodPrefix(period)}新增 ${n ?? 0} 个`;
}

export function pendingTicketsLine(period: Period, stats: AgentStatistics): string {
  const base = ` 待处理工单 ${stats.pendingTickets ?? 0}`;
  return period === 'all' ? base : `${base}（${periodPrefix(period)}新增 ${stats.periodNewTickets ?? 0}）`;
}

export const ZERO_STATISTICS: AgentStatistics = {
  totalCustomers: 0,
  activeCustomers: 0,
  disabledCustomers: 0,
  newCustomersThisMonth: 0,
  pendingTickets: 0,
  totalMaterials: 0,
  totalPublished: 0,
};

/** Missing or unreadable figures count as zero. */
export function normaliseStatistics(raw: Partial<AgentStatistics> | null | undefined): AgentStatistics {
  const out: AgentStatistics = { ...ZERO_STATISTICS };
  for (const key of Object.keys(out) as (keyof AgentStatistics)[]) {
    const v = raw?.[key];
    if (typeof v === 'number' && Number.isFinite(v)) out[key] = v;
  }
  for (const key of ['periodNewCustomers', 'periodNewTickets'] as const) {
    const v = raw?.[key];
    if (typeof v === 'number' && Number.isFinite(v)) out[key] = v;
  }
  return out;
}

export function welcomeName(user: { name?: unknown; username?: unknown; phone?: unknown } | null | undefined): string {
  const pick = (v: unknown) => (typeof v === 'string' && v.trim() ? v : '');
  return pick(user?.name) || pick(user?.phone) || '代理商';
}

export function todayLine(now: Date): string {
  return `今天是 ${dayjs(now).format('YYYY年MM月DD日')} · LumoraAI 代理后台`;
}

/** The colours of the business lines, by position. */
export const LINE_COLOURS = [palette.primary.toLowerCase(), palette.purple.toLowerCase(), palette.cyan, palette.orange];

/** A metric's value: fractions are rounded to whole numbers. */
export function metricValue(value: unknown): string {
  const n = typeof value === 'number' ? value : Number(value);
  if (!Number.isFinite(n)) return String(value ?? '');
  return String(Math.round(n));
}

// ---- customers

export const PLANS = ['基础版', '月度会员', '季度会员', '年度会员'];

export const CUSTOMER_STATES: VocabularyEntry[] = [
  { value: 'active', label: '正常', color: 'green' },
  { value: 'disabled', label: '已冻结', color: 'red' },
];

/** Anything but `active` is frozen. */
export function customerState(status: string | undefined): VocabularyEntry {
  return status === 'active' ? CUSTOMER_STATES[0] : CUSTOMER_STATES[1];
}

export function customerName(c: Pick<AgentCustomer, 'name'>): string {
  return c.name && c.name.trim() ? c.name : '未设置昵称';
}

export function planName(c: Pick<AgentCustomer, 'package' | 'plan'>): string | null {
  return c.package || c.plan || null;
}

export type PlanState = 'active' | 'expired' | 'none';

export function planState(expireAt: string | null | undefined, now: number = Date.now()): PlanState {
  if (!expireAt) return 'none';
  const t = Date.parse(expireAt);
  if (Number.isNaN(t)) return 'none';
  return t > now ? 'active' : 'expired';
}

export const PLAN_STATES: Record<PlanState, VocabularyEntry> = {
  active: { value: 'active', label: '正常', color: 'green' },
  expired: { value: 'expired', label: '已过期', color: 'red' },
  none: { value: 'none', label: '未开通' },
};

export function expiryText(expireAt: string | null | undefined): string {
  if (!expireAt || Number.isNaN(Date.parse(expireAt))) return '未设置';
  return dayjs(expireAt).format('YYYY-MM-DD');
}

/** A plan's fee: "¥2980.00", or "—" when nothing was charged. */
export function feeText(fee: number | null | undefined): string {
  return typeof fee === 'number' && fee > 0 ? `¥${fee.toFixed(2)}` : '—';
}

/** An amount of money as it is, "¥" and two decimals. */
export function moneyText(amount: number | null | undefined): string {
  return `¥${(typeof amount === 'number' && Number.isFinite(amount) ? amount : 0).toFixed(2)}`;
}

/** A fraction as a percentage: 0.15 → "15%", 0.125 → "12.5%". */
export function rateText(rate: number | null | undefined): string {
  const n = typeof rate === 'number' && Number.isFinite(rate) ? rate : 0;
  return `${Number((n * 100).toFixed(2))}%`;
}

export function dateTimeText(t: string | null | undefined, format = 'YYYY-MM-DD HH:mm'): string {
  if (!t || Number.isNaN(Date.parse(t))) return '—';
  return dayjs(t).format(format);
}

/** A failed operation's toast: "[404] 客户不存在", else its text, else "操作失败". */
export function actionErrorText(error: unknown): string {
  const text = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  const code = error && typeof error === 'object' && 'code' in error ? (error as { code: unknown }).code : undefined;
  if ((typeof code === 'number' || (typeof code === 'string' && code)) && text) return `[${code}] ${text}`;
  return text || '操作失败';
}

/** The feature list as it is to be sent after switching one feature. */
export function switchFeature(list: CustomerFeature[], code: string, enabled: boolean): CustomerFeature[] {
  return list.map((f) => (f.code === code ? { ...f, enabled } : f));
}

// ---- tickets

const HOUR_MS = 3_600_000;

/** Hours a ticket may stay open: high 4, medium 8, anything else 24. */
export function slaHours(priority: string): number {
  if (priority === 'high') return 4;
  if (priority === 'medium') return 8;
  return 24;
}

export function isOverdue(t: Pick<Ticket, 'status' | 'priority' | 'createdAt'>, now: number = Date.now()): boolean {
  if (t.status === 'resolved' || t.status === 'closed') return false;
  const created = Date.parse(t.createdAt);
  if (Number.isNaN(created)) return false;
  return now - created > slaHours(t.priority) * HOUR_MS;
}

export interface Requester {
  name?: string | null;
  phone?: string | null;
  company?: string | null;
}

export type AgentTicket = Ticket & { user?: Requester; userName?: string };

/** The search box: number, title, requester name or phone, letter case ignored. */
export function searchTickets<T extends AgentTicket>(rows: T[], search: string): T[] {
  const needle = search.trim().toLowerCase();
  if (!needle) return rows;
  return rows.filter((t) =>
    [t.ticketNo, t.title, t.user?.name ?? t.userName, t.user?.phone].some((v) => (v ?? '').toLowerCase().includes(needle)),
  );
}

export function requesterName(t: AgentTicket): string {
  const name = t.user?.name ?? t.userName;
  return name && name.trim() ? name : '未设置昵称';
}

/** Who the agent is on a ticket (assignee and reply author). */
export function agentDisplayName(user: { name?: unknown; phone?: unknown } | null | undefined): string {
  return welcomeName(user);
}

export type ResponseKind = 'internal' | 'agent' | 'customer';

export function responseKind(r: Pick<TicketResponse, 'isInternal' | 'userRole'>): ResponseKind {
  if (r.isInternal) return 'internal';
  return r.userRole === 'agent' || r.userRole === 'admin' ? 'agent' : 'customer';
}

export const RESPONSE_COLOURS: Record<ResponseKind, string> = { internal: 'orange', agent: 'blue', customer: 'green' };

export function responseAuthor(r: Pick<TicketResponse, 'userName' | 'userRole' | 'isInternal'>): string {
  if (r.userName && r.userName.trim()) return r.userName;
  return responseKind({ ...r, isInternal: false }) === 'agent' ? '代理商' : '客户';
}

// ---- settlement

export const SETTLEMENT_TYPES: VocabularyEntry[] = [
  { value: 'customer_fee', label: '客户付费', color: 'blue' },
  { value: 'agent_fee', label: '代理费', color: 'purple' },
  { value: 'commission', label: '分成佣金', color: 'green' },
];

export const SETTLEMENT_STATES: VocabularyEntry[] = [
  { value: 'paid', label: '已结算', color: 'green' },
  { value: 'pending', label: '待结算', color: 'orange' },
  { value: 'failed', label: '失败', color: 'red' },
];

/** The last six months as bars, each as a share (0–100) of the largest month. */
export function trendBars(trend: SettlementMonth[] | null | undefined): { month: string; amount: number; percent: number }[] {
  const months = (Array.isArray(trend) ? trend : []).slice(-6);
  const top = Math.max(0, ...months.map((m) => (Number.isFinite(m.amount) ? m.amount : 0)));
  return months.map((m) => ({ month: m.month, amount: m.amount, percent: top > 0 ? Math.round((Math.max(0, m.amount) / top) * 100) : 0 }));
}
