// Referral sharing display rules: vocabularies, the board's bars, the page views of codes,
// records and referrals, and the tracking list's in-page filters.
import dayjs from 'dayjs';
import type { NewShareCode, Referral, ShareCode, ShareFigures, ShareRecord, SharePeriod } from '../endpoints/share';
import * as palette from '../palette';
import { vocabEntry, type Vocabulary, type VocabularyEntry } from '../vocabulary';

export const PLATFORMS: Vocabulary = [
  { value: 'douyin', label: '抖音', color: 'black' },
  { value: 'kuaishou', label: '快手', color: 'orange' },
  { value: 'xiaohongshu', label: '小红书', color: 'red' },
  { value: 'video', label: '视频号', color: 'green' },
];

export const FOLLOW_UP_STATES: Vocabulary = [
  { value: 'pending', label: '待跟进', color: 'orange' },
  { value: 'followed', label: '已跟进', color: 'blue' },
  { value: 'converted', label: '已转化', color: 'green' },
  { value: 'invalid', label: '无效', color: 'default' },
  { value: 'no_response', label: '无响应', color: 'red' },
];

export const REFERRAL_STATES: Vocabulary = [
  { value: 'registered', label: '已注册', color: 'blue' },
  { value: 'active', label: '已激活', color: 'green' },
  { value: 'pending', label: '待激活', color: 'orange' },
];

export const PERIODS: { value: SharePeriod; label: string }[] = [
  { value: 'week', label: '近7天' },
  { value: 'month', label: '近30天' },
  { value: 'quarter', label: '近90天' },
];

/** An example share link of each platform, shown in the link field's placeholder. */
const LINK_EXAMPLES: Record<string, string> = {
  douyin: 'https://v.douyin.com/iRNBho6u/',
  kuaishou: 'https://v.kuaishou.com/2xY7kQ',
  xiaohongshu: 'http://xhslink.com/a/Tz8kP3',
  video: 'https://weixin.qq.com/sph/A1b2C3',
};

export function linkPlaceholder(platform: string): string {
  return `粘贴对应平台的分享链接，如 ${LINK_EXAMPLES[platform] ?? LINK_EXAMPLES.douyin}`;
}

// ---- the board ----

/** Height of the tallest bar of a chart, in pixels. */
export const CHART_HEIGHT = 160;
export const FIGURE_COLORS = { links: palette.primary, views: palette.green, visitors: palette.purple, conversion: palette.orange };
export const DEVICE_COLORS = [palette.primary, palette.green, palette.orange, palette.purple];
/** Gold, silver and bronze for the first three links, grey after them. */
export const RANK_COLORS = ['#ffd700', '#c0c0c0', '#cd7f32'];
export const RANK_OTHER = '#f0f0f0';
/** The link bars never shrink below this width. */
export const LINK_BAR_MIN_PX = 30;

const num = (n: unknown): number => (typeof n === 'number' && Number.isFinite(n) ? n : 0);

export interface BoardView {
  totalLinks: number;
  totalViews: number;
  uniqueVisitors: number;
  conversionRate: number;
  trend: { label: string; views: number; visitors: number }[];
  topLinks: { title: string; views: number }[];
  deviceBreakdown: { device: string; count: number; percentage: number }[];
}

/** Absent numbers count as 0, absent lists as empty. */
export function boardView(f: ShareFigures | null | undefined): BoardView {
  return {
    totalLinks: num(f?.totalLinks),
    totalViews: num(f?.totalViews),
    uniqueVisitors: num(f?.uniqueVisitors),
    conversionRate: num(f?.conversionRate),
    trend: (Array.isArray(f?.trend) ? f.trend : []).map((p) => ({ label: p.label ?? '', views: num(p.views), visitors: num(p.visitors) })),
    topLinks: (Array.isArray(f?.topLinks) ? f.topLinks : []).map((l) => ({ title: l.title ?? '', views: num(l.views) })),
    deviceBreakdown: (Array.isArray(f?.deviceBreakdown) ? f.deviceBreakdown : []).map((d) => ({
      device: d.device ?? '',
      count: num(d.count),
      percentage: num(d.percentage),
    })),
  };
}

/** Chinese thousands separators. */
export function formatCount(n: number): string {
  return n.toLocaleString('zh-CN');
}

/** A bar as high as its value against the largest one; nothing at all when the largest is 0. */
export function barHeight(value: number, largest: number): number {
  return largest > 0 ? (value / largest) * CHART_HEIGHT : 0;
}

export function trendBars(trend: BoardView['trend']) {
  const largest = Math.max(0, ...trend.map((p) => Math.max(p.views, p.visitors)));
  return trend.map((p) => ({ ...p, viewsHeight: barHeight(p.views, largest), visitorsHeight: barHeight(p.visitors, largest) }));
}

export function deviceBars(devices: BoardView['deviceBreakdown']) {
  const largest = Math.max(0, ...devices.map((d) => d.count));
  return devices.map((d, i) => ({ ...d, height: barHeight(d.count, largest), color: DEVICE_COLORS[i % DEVICE_COLORS.length] }));
}

export function rankColor(index: number): string {
  return RANK_COLORS[index] ?? RANK_OTHER;
}

/** Link bars: width in per cent of the most viewed link (0 when every link has 0 views). */
export function linkBars(links: BoardView['topLinks']) {
  const largest = Math.max(0, ...links.map((l) => l.views));
  return links.map((l, i) => ({ ...l, rank: i + 1, badge: rankColor(i), widthPercent: largest > 0 ? (l.views / largest) * 100 : 0 }));
}

// ---- forwarding codes ----

export interface CodeRow {
  id: ShareCode['id'];
  title: string;
  platforms: string[];
  videoUrl: string;
  qrContent: string;
  qrCodeImage: string;
  /** The short link opens only on this computer (no public origin is set). */
  localOnly: boolean;
  scans: number;
  visitors: number;
  createdAt: string;
}

export function codeView(c: ShareCode): CodeRow {
  return {
    id: c.id,
    title: c.title || '未命名',
    platforms: Array.isArray(c.platforms) ? c.platforms : [],
    videoUrl: c.videoUrl ?? '',
    qrContent: c.qrContent ?? '',
    qrCodeImage: c.qrCodeImage ?? '',
    localOnly: c.publicOriginMissing === true,
    scans: num(c.scanCount),
    visitors: num(c.directReferrals),
    createdAt: c.createdAt ?? '',
  };
}

export interface NewCodeValues {
  title: string;
  platform: string;
  videoUrl: string;
}

/**
 * The first http(s) address inside pasted share text, as the server takes it: from the scheme up
 * to the first space, control or non-ASCII character, without trailing punctuation. Null when the
 * text holds none.
 */
export function shareLinkIn(text: string): string | null {
  const start = text.search(/https?:\/\//i);
  if (start < 0) return null;
  const [run] = /^[^\x00-\x20\x7f-\uffff\\"<>`{}|^]*/.exec(text.slice(start)) ?? [''];
  const link = run.replace(/[.,;:!?'")\]}]+$/, '');
  const colon = link.indexOf(':');
  return link.slice(0, colon).toLowerCase() + link.slice(colon);
}

/** The create request: the one chosen platform goes as a one-element list, with the address taken from the pasted text. */
export function newCodeBody(v: NewCodeValues): NewShareCode {
  const pasted = v.videoUrl.trim();
  return { title: v.title.trim(), videoUrl: shareLinkIn(pasted) ?? pasted, platforms: [v.platform] };
}

export function platformEntry(value: string): VocabularyEntry {
  return vocabEntry(PLATFORMS, value) ?? { value, label: value };
}

/** "抖音/快手", or "未知平台" for a code without platforms. */
export function platformLabels(platforms: string[]): string {
  return platforms.length ? platforms.map((p) => platformEntry(p).label).join('/') : '未知平台';
}

export function downloadName(title: string): string {
  return `转发二维码-${title}.png`;
}

/** The warning a copy or a download gives instead, or null when it can go ahead. */
export function copyRefusal(row: Pick<CodeRow, 'qrContent'>): string | null {
  return row.qrContent ? null : '短链暂不可用';
}
export function downloadRefusal(row: Pick<CodeRow, 'qrCodeImage'>): string | null {
  return row.qrCodeImage ? null : '二维码图片暂不可用';
}

export function deleteHeading(title: string): string {
  return `确认删除 "${title}"？`;
}

// ---- share records ----

export interface RecordRow {
  id: ShareRecord['id'];
  visitor: string;
  phone: string;
  sourceCode: string;
  sourceTitle: string;
  status: string;
  platform: string;
  visits: number;
  firstVisit: string;
  lastVisit: string;
}

export function recordView(r: ShareRecord): RecordRow {
  return {
    id: r.id,
    visitor: r.scannerId || '匿名用户',
    phone: '-',
    sourceCode: r.qrCodeId ? r.qrCodeId.slice(0, 8) : '-',
    sourceTitle: r.ShareQrCode?.title || '-',
    status: r.status || 'pending',
    platform: r.platform ? platformEntry(r.platform).label : '未知',
    visits: 1,
    firstVisit: r.scannedAt || r.createdAt || '',
    lastVisit: r.publishedAt || r.updatedAt || '',
  };
}

/** Keeps records whose visitor, phone, shown source code or source title holds `search` (letter case counts), in `state` when one is chosen. */
export function filterRecords(rows: RecordRow[], search: string, state?: string): RecordRow[] {
  return rows.filter((r) => {
    if (state && r.status !== state) return false;
    if (!search) return true;
    return [r.visitor, r.phone, r.sourceCode, r.sourceTitle].some((field) => field.includes(search));
  });
}

// ---- referrals ----

/** Any status but the three known ones looks like "待激活". */
export function referralEntry(status: string): VocabularyEntry {
  return vocabEntry(REFERRAL_STATES, status) ?? (vocabEntry(REFERRAL_STATES, 'pending') as VocabularyEntry);
}


/** Local time, or "-" when there is none. */
export function localTime(t: string | null | undefined): string {
  if (!t) return '-';
  const d = dayjs(t);
  return d.isValid() ? d.format('YYYY-MM-DD HH:mm:ss') : '-';
}

/** Newest first; rows without a time go last. */
export function timeOrder(a: string, b: string): number {
  return (Date.parse(a) || 0) - (Date.parse(b) || 0);
}

/** The referral page's warm background. */
export const REFERRAL_BACKGROUND = `linear-gradient(135deg, #fffbe6 0%, ${palette.orangeTint} 45%, #ffd591 100%)`;
