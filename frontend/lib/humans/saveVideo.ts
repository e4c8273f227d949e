// Saving a finished video clone.

import { resolveMediaUrl } from '../config';
import type { VideoClone } from './labels';

/** Saves a finished video under its own name; an address the browser may not read is opened instead. */
export async function saveVideo(video: VideoClone): Promise<void> {
  const url = resolveMediaUrl(video.videoUrl ?? '');
  try {
    const response = await fetch(url);
    if (!response.ok) throw new Error(String(response.status));
    const blob = await response.blob();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = `${video.name}.mp4`;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  } catch {
    window.open(url, '_blank', 'noopener');
  }
}
