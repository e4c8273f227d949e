// Browser side of downloads: saving blobs and text under a chosen name.
import { resolveMediaUrl } from '../config';
import { extensionIn, extensionOf, openableAddress, type DownloadPlan } from './rules';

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

/** Fetches one picture or video and saves it under `name` with the extension of its real type. */
export async function saveMedia(url: string, name: string): Promise<void> {
  const response = await fetch(resolveMediaUrl(url));
  if (!response.ok) throw new Error(`下载失败（HTTP ${response.status}）`);
  const blob = await response.blob();
  const type = blob.type || response.headers.get('content-type') || '';
  const ext = (type && extensionOf(type) !== 'bin' ? extensionOf(type) : null) ?? extensionIn(url) ?? 'bin';
  saveBlob(blob, `${name}.${ext}`);
}

/** Carries out a plan; a file that cannot be fetched is opened in a new window instead. */
export async function runDownload(plan: DownloadPlan): Promise<void> {
  if (plan.kind === 'files') {
    for (const file of plan.files) {
      try {
        await saveMedia(file.url, file.name);
      } catch {
        openAddress(file.url);
      }
    }
    return;
  }
  saveBlob(new Blob([plan.text], { type: 'text/plain;charset=utf-8' }), plan.name);
}
