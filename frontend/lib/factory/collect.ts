// What a run shows and stores: pulled out of a pipeline's result, joined, and
// turned into the history entry and the content-centre record.
import type { PipelineResult } from '@/ai/runner';
import type { ContentKind } from './contentTypes';
import type { MaterialRecord } from './history';
import { withoutInlineData } from './keep';

export interface ItemResult {
  texts: string[];
  images: string[];
  videos: string[];
  provider?: string;
  model?: string;
  /** Addresses of videos the desktop host composed and shows; they live only on this machine. */
  localVideos?: string[];
}

export interface PipelineCollection extends ItemResult {
  produced: boolean;
}

const URL_BODY = '[^\\s"\'<>（）()【】，。；、]+';
// Marked images are JPEG data addresses; they are the ones users should see.
// The platform stores inline pictures and answers with its own /uploads/… paths.
const IMAGE_LINE = new RegExp(`\\[图片\\d+\\]\\s*((?:https?://|data:image/|/uploads/)${URL_BODY})`, 'gi');
const VIDEO_MARK = new RegExp(`(?:【生成视频】|【数字人视频】)\\s*(https?://${URL_BODY})`, 'i');
const LOCAL_COMPOSE = /【本地FFmpeg合成(?:指令)?】[\s\S]*$/;
const TEXT_PHASES = ['draft', 'anti_ai_rewrite', 'style_calibration', 'platform_adapt'];
const MEDIA_PHASES = ['image_generate', 'image_enhance', 'image_select', 'video_generate', 'digital_human'];

// Lines that only name a generated picture or video: the result lists those apart.
const MEDIA_LINE = new RegExp(`^[ \\t]*(?:\\[图片\\d+\\]|【生成视频】|【数字人视频】)[ \\t]*(?:https?://|data:|/uploads/)${URL_BODY}[ \\t]*$`, 'gim');

/** A text as shown and stored: no media lines, no inline data. */
export function textOnly(text: string): string {
  return withoutInlineData(text.replace(MEDIA_LINE, ''));
}

function imagesIn(text: string): string[] {
  const found: string[] = [];
  for (const m of text.matchAll(IMAGE_LINE)) if (!found.includes(m[1])) found.push(m[1]);
  return found;
}

export const SAFETY_WORDS = /安全|拦截|违禁/;
export const DEFAULT_SAFETY_MESSAGE = '生成内容未通过安全校验，已拦截';

/** The warning of a pipeline stopped by a safety check, or null when it was not. */
export function safetyStop(result: PipelineResult): string | null {
  if (result.success) return null;
  const message = result.data?.message ?? '';
  return SAFETY_WORDS.test(message) ? message || DEFAULT_SAFETY_MESSAGE : null;
}

export function collectPipeline(kind: ContentKind, result: PipelineResult): PipelineCollection {
  const out = result.data?.finalOutput ?? '';
  const tasks = result.data?.tasks ?? [];
  // Later text phases rewrite the working text and often drop the media lines;
  // the media phases' own outputs still hold what was generated.
  const mediaOutputs = [...tasks]
    .reverse()
    .filter((t) => t.success && MEDIA_PHASES.includes(t.phase))
    .map((t) => t.output);
  const images = imagesIn(out);
  if (!images.length) for (const o of mediaOutputs) if (images.push(...imagesIn(o))) break;
  const video = [out, ...mediaOutputs].map((o) => o.match(VIDEO_MARK)?.[1]).find(Boolean);
  const videos = video ? [video] : [];
  const texts: string[] = [];
  let localCompose = false;
  if (kind === 'video' && !video) {
    const composeText = out.match(LOCAL_COMPOSE)?.[0];
    if (composeText) {
      texts.push(composeText);
      localCompose = true;
    }
  }
  if (kind !== 'image') {
    const last = [...tasks].reverse().find((t) => t.success && TEXT_PHASES.includes(t.phase) && t.output.trim());
    const body = last ? textOnly(last.output) : '';
    if (body) texts.push(body);
  }
  const lastOk = [...tasks].reverse().find((t) => t.success);
  const produced =
    (kind === 'image' && images.length > 0) ||
    (kind === 'video' && videos.length > 0) ||
    (kind !== 'image' && (texts.length > 0 || images.length > 0)) ||
    localCompose;
  const collection: PipelineCollection = { texts, images, videos, produced };
  if (lastOk) {
    collection.provider = lastOk.provider;
    collection.model = lastOk.modelName;
  }
  return collection;
}

export const TEXT_SEPARATOR = '\n\n---\n\n';

export function joinTexts(texts: string[]): string {
  return texts.filter((t) => t !== '').join(TEXT_SEPARATOR);
}

/** Characters the cost estimate counts: every text and every image address (as the estimate always has). */
export function outputCharacters(result: ItemResult): number {
  return [...result.texts, ...result.images].reduce((n, t) => n + t.length, 0);
}

/** The history's text: the texts, then one line per picture and video address ("[图片1] /uploads/…"). */
export function historyContent(result: ItemResult): string {
  const lines = [
    ...result.images.map((u, i) => `[图片${i + 1}] ${u}`),
    ...result.videos.filter((u) => !result.localVideos?.includes(u)).map((u, i) => `[视频${i + 1}] ${u}`),
  ];
  return [joinTexts(result.texts), lines.join('\n')].filter(Boolean).join('\n\n');
}

/** A history entry's content taken apart again: its text and the media lines it carries. */
export function fromHistoryContent(content: string): { text: string; images: string[]; videos: string[] } {
  const images: string[] = [];
  const videos: string[] = [];
  const rest = content.replace(/^[ \t]*\[(图片|视频)\d+\][ \t]*(\S+)[ \t]*$/gm, (_, kind: string, url: string) => {
    if (!/^data:/i.test(url)) (kind === '图片' ? images : videos).push(url);
    return '';
  });
  return { text: withoutInlineData(rest), images, videos };
}

// What the content centre stores as an address; a video written on this machine
// stays out of the address members and is named (by its path) in the content instead.
const STORABLE = /^(https?:\/\/|\/|data:(image|video|audio)\/)/i;

// Pictures and videos travel in their own members; the content is text only.
export function materialRecord(category: string, title: string, label: string, result: ItemResult): MaterialRecord {
  const text = result.texts.map(textOnly).filter(Boolean).join(TEXT_SEPARATOR);
  const images = result.images.filter((u) => STORABLE.test(u) && !/^data:/i.test(u));
  const videos = result.videos.filter((u) => STORABLE.test(u) && !/^data:/i.test(u) && !result.localVideos?.includes(u));
  const record: MaterialRecord = {
    title,
    type: category,
    content: text || `AI生成${label}图片/视频`,
    images,
  };
  if (images[0]) record.thumbnail = images[0];
  const file = images[0] ?? videos[0];
  if (file) record.fileUrl = file;
  if (images.length) record.fileType = 'image';
  else if (videos.length) record.fileType = 'video';
  return record;
}

/** The title a saved result gets: description, else product name, else the type label. */
export function materialTitle(values: Record<string, unknown>, label: string): string {
  for (const key of ['description', 'productName']) {
    const v = values[key];
    if (typeof v === 'string' && v.trim()) return v;
  }
  return label;
}

export type MainOutput = 'text' | 'image' | 'video';

/** What a run of a kind must bring to count as a success. */
export function mainOutputs(kind: ContentKind): MainOutput[] {
  if (kind === 'text') return ['text'];
  if (kind === 'image') return ['image'];
  if (kind === 'mixed') return ['text', 'image'];
  return ['video'];
}

export function missingOutputs(result: ItemResult, wanted: MainOutput[]): MainOutput[] {
  const has: Record<MainOutput, boolean> = { text: result.texts.length > 0, image: result.images.length > 0, video: result.videos.length > 0 };
  return wanted.filter((w) => !has[w]);
}

export function outputLabel(output: MainOutput): string {
  return output === 'text' ? '文案' : output === 'image' ? '图片' : '视频';
}
