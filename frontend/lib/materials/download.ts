// Browser side of downloads: saving blobs and text under a chosen name.
import { resolveMediaUrl } from '../config';
import { openableAddress, type DownloadPlan } from './rules';

export function saveBlob(blob: Blob, name: string): void {
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
}

export function openAddress(url: string): void {
  if (url && openableAddress(url)) window.open(resolveMediaUrl(url), '_blank', 'noopener');
}

/** Carries out a plan; an image that cannot be fetched is opened in a new window instead. */
export async function runDownload(plan: DownloadPlan): Promise<void> {
  if (plan.kind === 'images') {
    for (const file of plan.files) {
      try {
        const response = await fetch(resolveMediaUrl(file.url));
        if (!response.ok) throw new Error(String(response.status));
        saveBlob(await response.blob(), file.name);
      } catch {
        openAddress(file.url);
      }
    }
    return;
  }
  if (plan.kind === 'open') {
    openAddress(plan.url);
    return;
  }
  saveBlob(new Blob([plan.text], { type: 'text/plain;charset=utf-8' }), plan.name);
}
