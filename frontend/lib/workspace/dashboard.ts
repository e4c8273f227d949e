// Workbench figures: the summary record with its all-zero fallback, and the token block.
import { shortNumber } from './format';

export interface TrendPoint {
  date: string;
  materials: number;
}

export interface Activity {
  type: string;
  content: string;
  time: string;
}

export interface CustomerSummary {
  kpi: {
    materials: { total: number; weekNew: number; trend: number };
    pendingTickets: number;
    aiUsage: { total: number; weekTokens: number };
    leads: { total: number; weekNew: number; converted: number; trend: number };
    shares: { total: number; scans: number; conversions: number };
    candidates: { total: number; weekNew: number; hired: number };
  };
  trend: TrendPoint[];
  recentActivities: Activity[];
  generatedAt: string;
}

type Loose = Record<string, unknown>;
const isRecord = (v: unknown): v is Loose => !!v && typeof v === 'object' && !Array.isArray(v);
const num = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const part = (v: unknown): Loose => (isRecord(v) ? v : {});

export function emptySummary(now: Date = new Date()): CustomerSummary {
  return normaliseSummary(null, now);
}

/** Fills every number, list and time the page reads; a missing or broken answer becomes all zeros. */
export function normaliseSummary(raw: unknown, now: Date = new Date()): CustomerSummary {
  const data = part(raw);
  const kpi = part(data.kpi);
  const materials = part(kpi.materials);
  const ai = part(kpi.aiUsage);
  const leads = part(kpi.leads);
  const shares = part(kpi.shares);
  const candidates = part(kpi.candidates);
  const trend = Array.isArray(data.trend)
    ? data.trend.filter(isRecord).map((p) => ({ date: String(p.date ?? ''), materials: num(p.materials) }))
    : [];
  const recentActivities = Array.isArray(data.recentActivities)
    ? data.recentActivities
        .filter(isRecord)
        .map((a) => ({ type: String(a.type ?? ''), content: String(a.content ?? ''), time: String(a.time ?? '') }))
    : [];
  return {
    kpi: {
      materials: { total: num(materials.total), weekNew: num(materials.weekNew), trend: num(materials.trend) },
      pendingTickets: num(kpi.pendingTickets),
      aiUsage: { total: num(ai.total), weekTokens: num(ai.weekTokens) },
      leads: {
        total: num(leads.total),
        weekNew: num(leads.weekNew),
        converted: num(leads.converted),
        trend: num(leads.trend),
      },
      shares: { total: num(shares.total), scans: num(shares.scans), conversions: num(shares.conversions) },
      candidates: { total: num(candidates.total), weekNew: num(candidates.weekNew), hired: num(candidates.hired) },
    },
    trend,
    recentActivities,
    generatedAt: typeof data.generatedAt === 'string' && data.generatedAt ? data.generatedAt : now.toISOString(),
  };
}

export interface ProviderFigure {
  providerName: string;
  totalTokens: number;
  callCount: number;
}

export interface TokenFigures {
  total: number;
  month: number;
  today: number;
  byProvider: ProviderFigure[];
}

function localDate(d: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

/**
 * Total from the statistics; this month and today summed from the daily list
 * ("YYYY-MM-DD" compares as text). Null when the statistics are missing.
 */
export function tokenFigures(stats: unknown, daily: unknown, now: Date = new Date()): TokenFigures | null {
  if (!isRecord(stats)) return null;
  const today = localDate(now);
  const monthStart = `${today.slice(0, 8)}01`;
  const days = Array.isArray(daily) ? daily.filter(isRecord) : [];
  let month = 0;
  let todays = 0;
  for (const d of days) {
    const date = String(d.date ?? '');
    if (date >= monthStart) month += num(d.tokens);
    if (date === today) todays += num(d.tokens);
  }
  const byProvider = Array.isArray(stats.byProvider)
    ? stats.byProvider.filter(isRecord).map((p) => ({
        providerName: typeof p.providerName === 'string' ? p.providerName : '',
        totalTokens: num(p.totalTokens),
        callCount: num(p.callCount),
      }))
    : [];
  return { total: num(part(stats.total).totalTokens), month, today: todays, byProvider };
}

export const ACTIVITY_TAGS: Record<string, { label: string; color: string }> = {
  material: { label: '素材', color: 'blue' },
  ai: { label: 'AI创作', color: 'purple' },
  ticket: { label: '工单', color: 'gold' },
  login: { label: '登录', color: 'default' },
};

/** Unknown activity types show their raw value in grey. */
export function activityTag(type: string): { label: string; color: string } {
  return ACTIVITY_TAGS[type] ?? { label: type, color: 'default' };
}

/** The welcome card stands only for an account with neither materials nor creations. */
export function showWelcome(summary: CustomerSummary, loading: boolean): boolean {
  return !loading && summary.kpi.materials.total === 0 && summary.kpi.aiUsage.total === 0;
}

/** The 7/30-day switch shows the newest points of the trend. */
export function trendWindow(trend: TrendPoint[], days: number): TrendPoint[] {
  return trend.length > days ? trend.slice(trend.length - days) : trend;
}

/** A piece of a counter's second line; rising pieces show with an up arrow in green. */
export interface CounterNote {
  text: string;
  rising?: boolean;
}

export type CounterTone = 'primary' | 'purple' | 'gold' | 'success' | 'cyan' | 'warning';

export interface Counter {
  label: string;
  value: number;
  notes: CounterNote[];
  href: string;
  tone: CounterTone;
  icon: 'materials' | 'ai' | 'tickets' | 'leads' | 'shares' | 'candidates';
}

/** The six counters of the workbench, each with its second line and where a click leads. */
export function counters(s: CustomerSummary): Counter[] {
  const { materials, aiUsage, pendingTickets, leads, shares, candidates } = s.kpi;
  return [
    {
      label: '素材总数',
      value: materials.total,
      notes: [materials.weekNew > 0 ? { text: ` 本周新增 ${materials.weekNew}`, rising: true } : { text: '点击查看内容中心' }],
      href: '/customer/materials',
      tone: 'primary',
      icon: 'materials',
    },
    {
      label: 'AI 创作次数',
      value: aiUsage.total,
      notes: [{ text: aiUsage.weekTokens > 0 ? `本周消耗 ${shortNumber(aiUsage.weekTokens)} tokens` : '点击进入 AI 创作工厂' }],
      href: '/customer/ai-factory',
      tone: 'purple',
      icon: 'ai',
    },
    {
      label: '待处理工单',
      value: pendingTickets,
      notes: [{ text: pendingTickets > 0 ? '点击处理' : '一切正常' }],
      href: '/customer/tickets',
      tone: 'gold',
      icon: 'tickets',
    },
    {
      label: '获客线索',
      value: leads.total,
      notes: [
        ...(leads.weekNew > 0 ? [{ text: ` 本周新增 ${leads.weekNew} `, rising: true }] : []),
        { text: leads.converted > 0 ? `已转化 ${leads.converted}` : '点击进入智能获客' },
      ],
      href: '/customer/acquisition/board',
      tone: 'success',
      icon: 'leads',
    },
    {
      label: '推荐分享',
      value: shares.total,
      notes: [
        {
          text:
            shares.scans > 0
              ? `扫码 ${shares.scans} 次${shares.conversions > 0 ? ` · 转化 ${shares.conversions}` : ''}`
              : '点击进入推荐分享',
        },
      ],
      href: '/customer/share/board',
      tone: 'cyan',
      icon: 'shares',
    },
    {
      label: '招聘候选人',
      value: candidates.total,
      notes: [
        candidates.weekNew > 0
          ? { text: ` 本周新增 ${candidates.weekNew}${candidates.hired > 0 ? ` · 已录用 ${candidates.hired}` : ''}`, rising: true }
          : { text: '点击进入智能招聘' },
      ],
      href: '/customer/recruitment',
      tone: 'warning',
      icon: 'candidates',
    },
  ];
}

// The lead and sharing cards open their areas' boards: those areas have no landing page of their own.
export const WELCOME_CARDS: { title: string; text: string; href: string; tone: CounterTone }[] = [
  { title: 'AI 创作工厂', text: '一键生成爆款内容', href: '/customer/ai-factory', tone: 'primary' },
  { title: '智能招聘', text: '职位发布 · 自动猎头', href: '/customer/recruitment', tone: 'warning' },
  { title: '智能获客', text: '潜客发现 · 评论获客', href: '/customer/acquisition/board', tone: 'success' },
  { title: '推荐分享', text: '分享裂变 · 推广获益', href: '/customer/share/board', tone: 'cyan' },
];

export const ADVANCED_ENTRIES = [
  { label: '自动招聘', href: '/customer/recruitment/auto' },
  { label: '评论获客', href: '/customer/acquisition/comment' },
  { label: '候选人库', href: '/customer/recruitment/candidates' },
  { label: '招聘平台', href: '/customer/recruitment/platforms' },
  { label: '平台授权', href: '/customer/acquisition/accounts' },
];
