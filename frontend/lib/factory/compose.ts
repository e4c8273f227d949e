// Composing the chosen clips into one video: on this machine through the host's FFmpeg in
// the desktop window, else on the platform from the uploaded addresses. Progress and the
// stop travel the same way for both.
import { HOST_ERROR, invoke, isDesktop, listen, localMediaUrl, toHostError, type ComposePayload, type ComposeResult } from '@/lib/desktop/host';
import { composeOnPlatform } from './calls';
import { ComposeFailed, ComposeStopped, toProgress, type ComposeWatch } from './composeView';
import type { FactoryFile, FactoryValues } from './contentTypes';
import { fileRef, isVideoFile, VIDEO_EXT } from './uploads';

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
  const size = typeof values.size === 'string' && values.size ? values.size : '1080x1920';
  const local = files.filter((f) => f.path);
  if (isDesktop() && local.length) {
    const clips = local.filter((f) => VIDEO_EXT.test(f.path!)).map((f) => f.path!);
    if (!clips.length) throw new Error('请至少选择一个视频素材');
    const [width, height] = sizeOf(size, '1080x1920');
    const outputPath = `${dirOf(clips[0])}lumora_smart_edit_${now}.mp4`;
    const payload: ComposePayload = {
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
    return composeOnHost(payload, watch);
  }
  // Pictures and documents only feed the prompts; the platform joins videos.
  const clips = files.filter(isVideoFile).map(fileRef);
  if (!clips.length) throw new Error('请至少选择一个视频素材');
  const videoUrl = await composeOnPlatform({ clips, subtitleText: '', bgmUrl: '', size }, watch);
  return { videoUrl };
}

/** The host's composition, followed through its progress events and stopped by the signal. */
async function composeOnHost(payload: ComposePayload, watch: ComposeWatch): Promise<ComposedVideo> {
  const { outputPath } = payload;
  if (watch.signal?.aborted) throw new ComposeStopped();
  const unlisten = await listen('video_edit:progress', (e) => {
    const p = e.payload as Record<string, unknown> | null;
    const progress = p && p.outputPath === outputPath ? toProgress(p) : null;
    if (progress) watch.onProgress?.(progress);
  });
  const stop = () => {
    void invoke('video_edit_cancel', { payload: { outputPath } }).catch(() => undefined);
  };
  watch.signal?.addEventListener('abort', stop);
  try {
    let result: ComposeResult | null;
    try {
      result = await invoke('video_edit_compose', { payload });
    } catch (err) {
      if (toHostError(err).code === HOST_ERROR.composeCancelled) throw new ComposeStopped();
      throw err;
    }
    if (!result || result.success !== true) {
      const message = (result && typeof result.message === 'string' && result.message) || '本地合成失败';
      throw new ComposeFailed(message, result && typeof result.log === 'string' ? result.log : '');
    }
    const written = typeof result.outputPath === 'string' ? result.outputPath : outputPath;
    return { videoUrl: localMediaUrl(written) ?? '', localPath: written };
  } finally {
    watch.signal?.removeEventListener('abort', stop);
    unlisten();
  }
}
