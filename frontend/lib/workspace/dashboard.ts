// Workbench figures: the summary record with its all-zero fallback, and the token block.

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
