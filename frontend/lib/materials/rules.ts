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
  fileType?: unknown;
  videos?: unknown;
  downloadedAt?: string | null;
  createdAt?: string;
}

export interface MaterialView {
  id: number | string;
  category: string;
  title: string;
  /** The text only: no inline data, no lone media address. */
  content: string;
  images: string[];
  videos: string[];
  downloadedAt: string | null;
  timestamp: number;
}

/** Inline data addresses anywhere in a text. */
export const INLINE_DATA = /data:[a-z]+\/[a-z0-9.+-]+(?:;[a-z0-9=.+-]+)*,[A-Za-z0-9+/=%._~-]*/gi;

/** The text without inline data addresses (and the picture labels that only introduced one). */
export function withoutInlineData(text: string): string {
  return text
    .replace(/^[ \t]*\[(?:图片|视频)\d+\][ \t]*data:[^\s]*[ \t]*$/gim, '')
    .replace(INLINE_DATA, '')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}

const VIDEO_ADDRESS = /^(?:data:video\/|[^?#]*\.(?:mp4|mov|m4v|webm|mkv)(?:[?#]|$))/i;

export function isVideoAddress(url: string): boolean {
  return VIDEO_ADDRESS.test(url);
}

const texts = (list: unknown[]): string[] => list.filter((x): x is string => typeof x === 'string' && x !== '');

/** `images` when a list; else `usagePlatforms` when it is the text of a JSON list; else `[fileUrl]` unless a video; else none. */
export function imagesOf(r: Pick<MaterialRecord, 'images' | 'usagePlatforms' | 'fileUrl' | 'fileType'>): string[] {
  if (Array.isArray(r.images)) return texts(r.images).filter((u) => !isVideoAddress(u));
  if (typeof r.usagePlatforms === 'string') {
    try {
      const parsed: unknown = JSON.parse(r.usagePlatforms);
      if (Array.isArray(parsed)) return texts(parsed);
    } catch {
      // not a list: fall through
    }
  }
  if (typeof r.fileUrl === 'string' && r.fileUrl !== '' && r.fileType !== 'video' && !isVideoAddress(r.fileUrl)) return [r.fileUrl];
  return [];
}

/**
 * The videos of a record: its video list, else `fileUrl` when that is a video, else (records of
 * video kinds saved before) a content that is only a video's address.
 */
export function videosOf(r: Pick<MaterialRecord, 'videos' | 'fileUrl' | 'fileType' | 'type' | 'content'>): string[] {
  if (Array.isArray(r.videos) && texts(r.videos).length) return texts(r.videos);
  if (typeof r.fileUrl === 'string' && r.fileUrl !== '' && (r.fileType === 'video' || isVideoAddress(r.fileUrl))) return [r.fileUrl];
  const content = (r.content ?? '').trim();
  if (kindOf(r.type ?? '') === 'video' && openableAddress(content) && !/\s/.test(content)) return [content];
  return [];
}

export function toMaterialView(r: MaterialRecord): MaterialView {
  const videos = videosOf(r);
  let content = withoutInlineData(r.content ?? '');
  // A content that is only the address of the material's own video is not text.
  if (videos.includes(content)) content = '';
  return {
    id: r.id,
    category: r.type ?? '',
    title: r.title ?? '',
    content,
    videos,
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

/** Files to save (named without extension: the content type gives it) or the text as a file. */
export type DownloadPlan =
  | { kind: 'files'; files: { url: string; name: string }[] }
  | { kind: 'text'; name: string; text: string };

/** Pictures and videos are saved as files, title_i with their own extension; otherwise the text. */
export function downloadPlan(m: MaterialView, nowMs: number = Date.now()): DownloadPlan {
  const media = [...m.images, ...m.videos.filter((v) => openableAddress(v))];
  if (media.length > 0) {
    const one = media.length === 1;
    return { kind: 'files', files: media.map((url, i) => ({ url, name: one ? m.title : `${m.title}_${i + 1}` })) };
  }
  return { kind: 'text', name: `${m.title}_${nowMs}.txt`, text: m.content };
}

/** New windows open only web, platform and inline media addresses. */
export function openableAddress(url: string): boolean {
  return /^(https?:\/\/|\/|data:(image|video|audio)\/|blob:)/i.test(url);
}

/**
 * Image kinds saved before carry their picture's address in `content`; a script or
 * other text there is shown and saved as text rather than as a broken picture.
 */
export function mediaAddress(m: Pick<MaterialView, 'category' | 'content'>): string | null {
  const kind = kindOf(m.category);
  if (kind === 'image' && openableAddress(m.content) && !/\s/.test(m.content)) return m.content;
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

const EXTENSIONS: Record<string, string> = {
  'image/png': 'png',
  'image/jpeg': 'jpg',
  'image/gif': 'gif',
  'image/webp': 'webp',
  'image/svg+xml': 'svg',
  'video/mp4': 'mp4',
  'video/webm': 'webm',
  'video/quicktime': 'mov',
  'audio/mpeg': 'mp3',
  'audio/wav': 'wav',
  'text/plain': 'txt',
};

/** The file extension of a content type; "bin" for one we do not know. */
export function extensionOf(type: string): string {
  return EXTENSIONS[type.split(';')[0].trim().toLowerCase()] ?? 'bin';
}

/** The extension an address names ("/uploads/7/ab.jpg" → "jpg"), or null. */
export function extensionIn(url: string): string | null {
  const data = url.match(/^data:([^;,]+)/i);
  if (data) return extensionOf(data[1]);
  const m = url.split(/[?#]/)[0].match(/\.([a-z0-9]{2,5})$/i);
  return m ? m[1].toLowerCase() : null;
}
