// Content centre: categories, the page's view of a material, filters and the download plan.

import * as palette from '../palette';
import type { Vocabulary } from '../vocabulary';

export type ContentKind = 'text' | 'image' | 'video' | 'mixed';

export interface MaterialCategory {
  value: string;
  label: string;
  color: string;
  kind: ContentKind;
}

export const MATERIAL_CATEGORIES: MaterialCategory[] = [
  { value: 'xiaohongshu', label: '小红书图文', color: palette.rednote, kind: 'mixed' },
  { value: 'image-generation', label: '图片生成', color: palette.darkOrange, kind: 'image' },
  { value: 'ecommerce-detail', label: '电商详情页', color: palette.volcano, kind: 'mixed' },
  { value: 'short-video', label: '短视频', color: palette.magenta, kind: 'video' },
  { value: 'smart-edit', label: '智能剪辑', color: palette.cyan, kind: 'video' },
  { value: 'enterprise-video', label: '企业宣传视频', color: palette.geekblue, kind: 'video' },
  { value: 'product-video', label: '产品宣传视频', color: palette.yellow, kind: 'video' },
  { value: 'store-tour-video', label: '探店视频', color: palette.green, kind: 'video' },
  { value: 'cartoon-video', label: '萌宠卡通短视频', color: palette.magenta, kind: 'video' },
  { value: 'digital-human', label: '数字人短视频', color: palette.cyan, kind: 'video' },
  { value: 'person-mv-video', label: '真人MV视频', color: palette.purple, kind: 'video' },
  { value: 'ai-comic', label: 'AI漫剧', color: palette.crimson, kind: 'video' },
  { value: 'ai-sketch', label: 'AI短剧', color: palette.crimson, kind: 'video' },
  { value: 'content-creativity', label: '爆款内容创意', color: palette.purple, kind: 'text' },
];

export function categoryOf(value: string): MaterialCategory | undefined {
  return MATERIAL_CATEGORIES.find((c) => c.value === value);
}

/** A category the content types do not know counts as text. */
export function kindOf(value: string): ContentKind {
  return categoryOf(value)?.kind ?? 'text';
}

export interface MaterialRecord {
  id: number | string;
  type?: string;
  title?: string;
  content?: string | null;
  images?: unknown;
  usagePlatforms?: unknown;
  fileUrl?: unknown;
  downloadedAt?: string | null;
  createdAt?: string;
}

export interface MaterialView {
  id: number | string;
  category: string;
  title: string;
  content: string;
  images: string[];
  downloadedAt: string | null;
  timestamp: number;
}

const texts = (list: unknown[]): string[] => list.filter((x): x is string => typeof x === 'string' && x !== '');

/** `images` when a list; else `usagePlatforms` when it is the text of a JSON list; else `[fileUrl]`; else none. */
export function imagesOf(r: Pick<MaterialRecord, 'images' | 'usagePlatforms' | 'fileUrl'>): string[] {
  if (Array.isArray(r.images)) return texts(r.images);
  if (typeof r.usagePlatforms === 'string') {
    try {
      const parsed: unknown = JSON.parse(r.usagePlatforms);
      if (Array.isArray(parsed)) return texts(parsed);
    } catch {
      // not a list: fall through
    }
  }
  if (typeof r.fileUrl === 'string' && r.fileUrl !== '') return [r.fileUrl];
  return [];
}

export function toMaterialView(r: MaterialRecord): MaterialView {
  return {
    id: r.id,
    category: r.type ?? '',
    title: r.title ?? '',
    content: r.content ?? '',
    images: imagesOf(r),
    downloadedAt: r.downloadedAt ?? null,
    timestamp: r.createdAt ? Date.parse(r.createdAt) : 0,
  };
}

export type DownloadState = 'undownloaded' | 'downloaded';

export function filterMaterials(
  list: MaterialView[],
  search: string,
  category: string | undefined,
  state: DownloadState | undefined,
): MaterialView[] {
  const needle = search.trim().toLowerCase();
  return list.filter((m) => {
    if (category && m.category !== category) return false;
    if (state === 'downloaded' && !m.downloadedAt) return false;
    if (state === 'undownloaded' && m.downloadedAt) return false;
    if (!needle) return true;
    return m.title.toLowerCase().includes(needle) || m.content.toLowerCase().includes(needle);
  });
}

export type DownloadPlan =
  | { kind: 'images'; files: { url: string; name: string }[] }
  | { kind: 'open'; url: string }
  | { kind: 'text'; name: string; text: string };

/** Images are saved one by one as title_i.png; image and video kinds open their address; the rest is a text file. */
export function downloadPlan(m: MaterialView, nowMs: number = Date.now()): DownloadPlan {
  if (m.images.length > 0) {
    return { kind: 'images', files: m.images.map((url, i) => ({ url, name: `${m.title}_${i + 1}.png` })) };
  }
  if (mediaAddress(m)) return { kind: 'open', url: m.content };
  return { kind: 'text', name: `${m.title}_${nowMs}.txt`, text: m.content };
}

/** New windows open only web, platform and inline media addresses. */
export function openableAddress(url: string): boolean {
  return /^(https?:\/\/|\/|data:(image|video|audio)\/|blob:)/i.test(url);
}

/**
 * Image and video kinds carry their media address in `content`; a script or other text
 * there is shown and saved as text rather than as a broken picture.
 */
export function mediaAddress(m: Pick<MaterialView, 'category' | 'content'>): string | null {
  const kind = kindOf(m.category);
  if ((kind === 'image' || kind === 'video') && openableAddress(m.content)) return m.content;
  return null;
}

export const DOWNLOAD_STATES: Vocabulary = [
  { value: 'downloaded', label: '已下载', color: 'green' },
  { value: 'undownloaded', label: '未下载', color: 'blue' },
];

export const downloadState = (m: Pick<MaterialView, 'downloadedAt'>): DownloadState => (m.downloadedAt ? 'downloaded' : 'undownloaded');

/** What the search box and the two selects hold; the page filters the loaded list with them. */
export interface MaterialFilters {
  search: string;
  category?: string;
  state?: DownloadState;
}
