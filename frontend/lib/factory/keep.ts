// Generated pictures and videos become the customer's own uploads before anything
// shows or stores them: provider addresses expire and inline data bloats every
// record it reaches. Uploading goes through the platform's upload route, so its
// quota and content check apply.
import { runSignal } from '@/ai/stop';
import { onPlatform } from './calls';

export { INLINE_DATA, withoutInlineData } from '@/lib/materials/rules';

export interface KeptMedia {
  images: string[];
  videos: string[];
  /** One line per address that could not be kept, for the warning. */
  problems: string[];
}

export type Upload = (url: string, name: string, signal: AbortSignal) => Promise<string>;

const defaultUpload: Upload = (url, name, signal) => onPlatform(url, name, signal, () => 300000);

/**
 * Uploads every address that is not yet one of the customer's uploads. A data address
 * that cannot be stored is dropped (it never reaches a record); a web address that
 * cannot be fetched stays as it is, so a refused download does not lose the result.
 */
export async function keepMedia(
  images: string[],
  videos: string[],
  keep: { local?: string[]; upload?: Upload } = {},
): Promise<KeptMedia> {
  const upload = keep.upload ?? defaultUpload;
  const signal = runSignal() ?? new AbortController().signal;
  const problems: string[] = [];
  const one = async (url: string, name: string): Promise<string | null> => {
    if (keep.local?.includes(url)) return url;
    try {
      return await upload(url, name, signal);
    } catch (err) {
      if (signal.aborted) throw err;
      problems.push((err instanceof Error && err.message) || '保存失败');
      return /^data:/i.test(url) ? null : url;
    }
  };
  const kept: KeptMedia = { images: [], videos: [], problems };
  for (const [i, url] of images.entries()) {
    const stored = await one(url, `generated-image-${i + 1}`);
    if (stored && !kept.images.includes(stored)) kept.images.push(stored);
  }
  for (const [i, url] of videos.entries()) {
    const stored = await one(url, `generated-video-${i + 1}`);
    if (stored && !kept.videos.includes(stored)) kept.videos.push(stored);
  }
  return kept;
}
