// Display rules of the administrator back office: month-on-month change, feature tags,
// agent levels and regions, earnings vocabularies and texts.
import dayjs from 'dayjs';
import type { AdminCustomer, AgentLevel, FeatureDefinition, PlatformFigures } from '../endpoints/admin';
import type { VocabularyEntry } from '../vocabulary';

// ---- figures

export const ZERO_FIGURES: PlatformFigures = {
  totalAgents: 0,
  activeAgents: 0,
  newAgentsThisMonth: 0,
  newAgentsLastMonth: 0,
  totalCustomers: 0,
  activeCustomers: 0,
  disabledCustomers: 0,
  newCustomersThisMonth: 0,
  newCustomersLastMonth: 0,
  pendingTickets: 0,
  totalMaterials: 0,
  totalPublished: 0,
  totalApiProviders: 0,
  enabledApiProviders: 0,
  topAgents: [],
  agentRegionDistribution: [],
};

const num = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/** Missing or unreadable figures count as zero, missing lists as empty. */
export function normaliseFigures(raw: Partial<PlatformFigures> | null | undefined): PlatformFigures {
  const out: PlatformFigures = { ...ZERO_FIGURES };
  for (const key of Object.keys(out) as (keyof PlatformFigures)[]) {
    if (key === 'topAgents' || key === 'agentRegionDistribution') continue;
    (out[key] as number) = num(raw?.[key]);
  }
  out.topAgents = Array.isArray(raw?.topAgents) ? raw.topAgents : [];
  out.agentRegionDistribution = Array.isArray(raw?.agentRegionDistribution) ? raw.agentRegionDistribution : [];
  out.publicOriginMissing = raw?.publicOriginMissing === true;
  return out;
}

export interface Change {
  text: string;
  tone: 'up' | 'down' | 'flat';
}

/** This month against last month: "新增" from nothing, else the change with one decimal. */
export function monthChange(thisMonth: number, lastMonth: number): Change {
  if (!lastMonth) return thisMonth > 0 ? { text: '新增', tone: 'up' } : { text: '持平', tone: 'flat' };
  const pct = ((thisMonth - lastMonth) / lastMonth) * 100;
  if (pct > 0) return { text: `+${pct.toFixed(1)}%`, tone: 'up' };
  if (pct < 0) return { text: `${pct.toFixed(1)}%`, tone: 'down' };
  return { text: '持平', tone: 'flat' };
}

/** A region bar's figure: "3 家 (25%)", the share of all agents. */
export function regionShare(value: number, totalAgents: number): string {
  return `${value} 家 (${Math.round((value / Math.max(totalAgents, 1)) * 100)}%)`;
}

/** The longest bar is full width. */
export function barWidth(value: number, max: number): number {
  return max > 0 ? Math.round((value / max) * 100) : 0;
}

export const RANK_COLOURS = ['gold', 'silver', 'orange'] as const;

// ---- customers and features

export const FEATURE_COLOURS = [
  'cyan',
  'purple',
  'orange',
  'green',
  'magenta',
  'blue',
  'volcano',
  'gold',
  'red',
  'lime',
  'geekblue',
  'processing',
  'success',
  'warning',
  'error',
] as const;

/** A feature's colour is its place in the definition list, cycling through the fifteen. */
export function featureColour(code: string, definitions: Pick<FeatureDefinition, 'code'>[]): string {
  const i = definitions.findIndex((d) => d.code === code);
  return FEATURE_COLOURS[(i < 0 ? 0 : i) % FEATURE_COLOURS.length];
}

export interface FeatureTag {
  code: string;
  name: string;
  color: string;
}

/** The customer's features that are not switched off (absent counts as on), in definition order. */
export function enabledFeatures(features: AdminCustomer['features'], definitions: FeatureDefinition[]): FeatureTag[] {
  const map = features ?? {};
  return definitions
    .filter((d) => map[d.code] !== false)
    .map((d) => ({ code: d.code, name: d.name, color: featureColour(d.code, definitions) }));
}

/** At most three tags, the rest as "+N". */
export function featureTagsShown(tags: FeatureTag[], limit = 3): { shown: FeatureTag[]; more: string | null } {
  return { shown: tags.slice(0, limit), more: tags.length > limit ? `+${tags.length - limit}` : null };
}

export const CUSTOMER_FILTER: VocabularyEntry[] = [
  { value: 'active', label: '正常' },
  { value: 'disabled', label: '已冻结' },
];

/** `active` is normal, `banned` banned, anything else frozen. */
export function customerStatus(status: string | undefined): { label: string; badge: 'success' | 'error' | 'warning' } {
  if (status === 'active') return { label: '正常', badge: 'success' };
  if (status === 'banned') return { label: '封禁', badge: 'error' };
  return { label: '已冻结', badge: 'warning' };
}

export function personName(p: { name?: string | null; phone?: string | null }): string {
  return (p.name && p.name.trim()) || p.phone || '';
}

// ---- agents

export const AGENT_LEVELS: (VocabularyEntry & { value: AgentLevel; short: string })[] = [
  { value: 'national', label: '全国代理', short: '全国代理', color: 'purple' },
  { value: 'province', label: '省级代理', short: '省级', color: 'blue' },
  { value: 'city', label: '市级代理', short: '市级', color: 'cyan' },
  { value: 'district', label: '区级代理', short: '区级', color: 'green' },
  { value: 'personal', label: '个人代理', short: '个人', color: 'default' },
];

export const AGENT_STATES: VocabularyEntry[] = [
  { value: 'active', label: '正常', color: 'green' },
  { value: 'frozen', label: '冻结', color: 'red' },
  { value: 'disabled', label: '禁用', color: 'red' },
];

export const AGENT_FILTER: VocabularyEntry[] = [
  { value: 'active', label: '正常' },
  { value: 'frozen', label: '已冻结' },
];

/** The levels whose agents serve a place; national and personal agents have none. */
export function levelHasRegion(level: string | undefined): boolean {
  return level === 'province' || level === 'city' || level === 'district';
}

export function regionPlaceholder(level: string | undefined): string {
  if (level === 'province') return '请选择省份';
  if (level === 'city') return '请选择省市';
  return '请选择省市区';
}

/** The form values after a level change: a chosen region never carries over to another level. */
export function onLevelChange<V extends { level?: string; region?: string[] }>(values: V, level: AgentLevel): V {
  return { ...values, level, region: undefined };
}

/** The cascader's path as the text the platform stores. */
export function regionText(path: string[] | undefined): string | undefined {
  return path && path.length ? path.join(' / ') : undefined;
}

/** A fraction as a whole percentage: 0.3 → "30%". */
export function ratePercent(rate: number | null | undefined): string {
  return `${Math.round(num(rate) * 100)}%`;
}

// ---- region tree

/** The divisions as published: parent code ("86" for the country) → child code → name. */
export type AreaData = Record<string, Record<string, string>>;

export interface RegionOption {
  value: string;
  label: string;
  children?: RegionOption[];
}

/** Province → city → district options whose values are the place names. */
export function regionTree(data: AreaData, root = '86', depth = 3): RegionOption[] {
  const children = data[root];
  if (!children || depth <= 0) return [];
  return Object.entries(children).map(([code, name]) => {
    const below = regionTree(data, code, depth - 1);
    return below.length ? { value: name, label: name, children: below } : { value: name, label: name };
  });
}

// ---- earnings

export const EARNING_TYPES: VocabularyEntry[] = [
  { value: 'agent_open', label: '开通代理商', color: 'purple' },
  { value: 'customer_open', label: '开通客户', color: 'blue' },
  { value: 'customer_fee', label: '客户套餐费', color: 'green' },
  { value: 'agent_settlement', label: '分成结算', color: 'orange' },
];

/** "¥1234.50". */
export function money(amount: number | null | undefined): string {
  return `¥${num(amount).toFixed(2)}`;
}

/** A record's customer: "name(phone)", else "-". */
export function recordCustomer(r: { userName?: string | null; userPhone?: string | null }): string {
  if (!r.userName && !r.userPhone) return '-';
  return `${r.userName ?? ''}(${r.userPhone ?? ''})`;
}

export function sumBy<T>(rows: T[], pick: (row: T) => number | null | undefined): number {
  return rows.reduce((s, r) => s + num(pick(r)), 0);
}

export function dateTime(t: string | null | undefined, format = 'YYYY-MM-DD HH:mm'): string {
  if (!t || Number.isNaN(Date.parse(t))) return '-';
  return dayjs(t).format(format);
}
