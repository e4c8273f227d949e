// Where chosen materials live. Inside the desktop window they stay on this
// machine: chosen with the native dialog and composed with the host's FFmpeg
// command next to the first clip. In a plain browser they are uploaded to the
// platform, and their returned addresses are what composition and prompts use.
import apiService from '@/lib/apiService';
import { composeOnPlatform } from './calls';
import { COMPOSE_STOPPED, ComposeFailed, ComposeStopped, toProgress, type ComposeWatch } from './composeView';
import { MAX_FILES, type FactoryFile, type FactoryValues } from './contentTypes';

export interface DesktopHost {
  invoke(cmd: string, args?: unknown): Promise<unknown>;
  /** Host events; resolves to the function that stops listening. */
  event?: { listen(name: string, handler: (e: { payload: unknown }) => void): Promise<() => void> };
  dialog: { open(options?: unknown): Promise<unknown> };
  opener?: { revealItemInDir(path: string): Promise<unknown> };
  /** Where the window plays a video the host composed; null when it cannot. */
  localMedia?: { url(path: string): string | null };
}

export function desktopHost(): DesktopHost | null {
  if (typeof window === 'undefined') return null;
  const host = (window as unknown as { __LUMORA__?: DesktopHost }).__LUMORA__;
  return host && typeof host.invoke === 'function' && host.dialog ? host : null;
}

export const FILE_FILTERS = [
  { name: '素材', extensions: ['jpg', 'jpeg', 'png', 'mp4', 'mov', 'pdf', 'doc', 'docx', 'txt'] },
];

const VIDEO_EXT = /\.(mp4|mov|m4v|mkv|webm|avi)$/i;

function baseName(path: string): string {
  return path.split(/[\\/]/).pop() || path;
}

let nextUid = 1;

export function localFile(path: string): FactoryFile {
  return { uid: `local-${nextUid++}`, name: baseName(path), path };
}

/** Files picked in the native dialog, added to the ones already chosen (at most ten in all). */
export async function chooseDesktopFiles(host: DesktopHost, chosen: FactoryFile[]): Promise<FactoryFile[]> {
  const picked = await host.dialog.open({ title: '选择素材', multiple: true, filters: FILE_FILTERS });
  const paths = (Array.isArray(picked) ? picked : typeof picked === 'string' ? [picked] : []).filter(
    (p): p is string => typeof p === 'string' && p !== '',
  );
  const known = new Set(chosen.map((f) => f.path));
  const added = paths.filter((p) => !known.has(p)).map(localFile);
  return [...chosen, ...added].slice(0, MAX_FILES);
}

/** Uploads one file to the platform; the answer's address is what later requests use. */
export async function uploadToPlatform(file: Blob, onProgress?: (percent: number) => void): Promise<string> {
  const data = (await apiService.upload('/upload', file, onProgress)) as Record<string, unknown> | null;
  const url = (data && (typeof data.url === 'string' ? data.url : typeof data.fileUrl === 'string' ? data.fileUrl : '')) || '';
  if (!url) throw new Error('上传失败：服务端未返回文件地址');
  return url;
}

/** How a file is named in requests: its address when it has one, else its name. */
export function fileRef(file: FactoryFile): string {
  return file.url || file.name;
}

export function fileList(files: FactoryFile[] | undefined): string {
  return (files ?? []).map(fileRef).join('\n');
}

export interface ComposedVideo {
  /** Where the page plays it; empty when the desktop window cannot show it. */
  videoUrl: string;
  /** Set when the video was written on this machine. */
  localPath?: string;
}

function dirOf(path: string): string {
  const i = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return i >= 0 ? path.slice(0, i + 1) : '';
}

function sizeOf(size: unknown, fallback: string): [number, number] {
  const m = String(typeof size === 'string' && size ? size : fallback).match(/^(\d+)x(\d+)$/);
  return m ? [Number(m[1]), Number(m[2])] : [1080, 1920];
}

/**
 * Composes the chosen clips into one video: locally through the host in the
 * desktop window, else on the platform from the uploaded addresses.
 */
export async function composeClips(
  files: FactoryFile[],
  values: FactoryValues,
  now = Date.now(),
  watch: ComposeWatch = {},
): Promise<ComposedVideo> {
  const host = desktopHost();
  const size = typeof values.size === 'string' && values.size ? values.size : '1080x1920';
  const local = files.filter((f) => f.path);
  if (host && local.length) {
    const clips = local.filter((f) => VIDEO_EXT.test(f.path!)).map((f) => f.path!);
    if (!clips.length) throw new Error('请至少选择一个视频素材');
    const [width, height] = sizeOf(size, '1080x1920');
    const outputPath = `${dirOf(clips[0])}lumora_smart_edit_${now}.mp4`;
    const payload = {
      inputFiles: clips,
      targetDuration: typeof values.duration === 'number' ? values.duration : null,
      width,
      height,
      fps: null,
      colorFilter: null,
      bgmPath: null,
      subtitlePath: null,
      outputPath,
      transition: null,
    };
    return composeOnHost(host, payload, outputPath, watch);
  }
  // Pictures and documents only feed the prompts; the platform joins videos.
  const clips = files.filter(isVideoFile).map(fileRef);
  if (!clips.length) throw new Error('请至少选择一个视频素材');
  const videoUrl = await composeOnPlatform({ clips, subtitleText: '', bgmUrl: '', size }, watch);
  return { videoUrl };
}

/** The host's composition, followed through its progress events and stopped by the signal. */
async function composeOnHost(host: DesktopHost, payload: Record<string, unknown>, outputPath: string, watch: ComposeWatch): Promise<ComposedVideo> {
  if (watch.signal?.aborted) throw new ComposeStopped();
  const unlisten = host.event
    ? await host.event.listen('video_edit:progress', (e) => {
        const p = e.payload as Record<string, unknown> | null;
        const progress = p && p.outputPath === outputPath ? toProgress(p) : null;
        if (progress) watch.onProgress?.(progress);
      })
    : null;
  const stop = () => {
    void host.invoke('video_edit_cancel', { payload: { outputPath } }).catch(() => undefined);
  };
  watch.signal?.addEventListener('abort', stop);
  try {
    let result: Record<string, unknown> | null;
    try {
      result = (await host.invoke('video_edit_compose', { payload })) as Record<string, unknown> | null;
    } catch (err) {
      const message = err instanceof Error ? err.message : String(err);
      if (message === COMPOSE_STOPPED) throw new ComposeStopped();
      throw err;
    }
    if (!result || result.success !== true) {
      const message = (result && typeof result.message === 'string' && result.message) || '本地合成失败';
      throw new ComposeFailed(message, result && typeof result.log === 'string' ? result.log : '');
    }
    const written = typeof result.outputPath === 'string' ? result.outputPath : outputPath;
    return { videoUrl: host.localMedia?.url(written) ?? '', localPath: written };
  } finally {
    watch.signal?.removeEventListener('abort', stop);
    unlisten?.();
  }
}

/**
 * Whether a chosen file is a video: by its MIME type when one is known, or by the
 * extension of its name or of its platform address (the platform names stored
 * files by their content).
 */
export function isVideoFile(file: FactoryFile & { type?: string; mimeType?: string }): boolean {
  const mime = String(file.mimeType || file.type || '').toLowerCase();
  const path = (file.url ?? '').split(/[?#]/)[0];
  return mime.startsWith('video/') || VIDEO_EXT.test(file.name) || VIDEO_EXT.test(path);
}
