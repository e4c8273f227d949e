// Browser side of downloads: saving blobs and text under a chosen name.
import { resolveMediaUrl } from '../config';
import { canSaveFiles, downloadDir, saveFileDialog } from '../desktop/host';
import { extensionIn, extensionOf, openableAddress, type DownloadPlan } from './rules';

/** Saves through the host's save dialog, which writes the bytes; false when the user cancelled it. */
async function saveOnDesktop(blob: Blob, name: string): Promise<boolean> {
  // Without the download folder the dialog opens in its own folder.
  const dir = await downloadDir();
  const ext = name.includes('.') ? name.split('.').pop()! : '';
  const chosen = await saveFileDialog({
    title: '保存文件',
    defaultPath: dir ? `${dir.replace(/\/$/, '')}/${name}` : name,
    filters: ext ? [{ name: ext.toUpperCase(), extensions: [ext] }] : undefined,
    contents: new Uint8Array(await blob.arrayBuffer()),
  });
  return chosen !== null;
}

/** Saves a blob under `name`: a download in a browser, the native save dialog in the desktop window. */
export async function saveFile(blob: Blob, name: string): Promise<boolean> {
  // The desktop window's web view keeps no downloads: the host saves through its own dialog.
  if (canSaveFiles()) return saveOnDesktop(blob, name);
  saveBlob(blob, name);
  return true;
}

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

/** Fetches one picture or video and saves it under `name` with the extension of its real type; false when cancelled. */
export async function saveMedia(url: string, name: string): Promise<boolean> {
  const response = await fetch(resolveMediaUrl(url));
  if (!response.ok) throw new Error(`下载失败（HTTP ${response.status}）`);
  const blob = await response.blob();
  const type = blob.type || response.headers.get('content-type') || '';
  const ext = (type && extensionOf(type) !== 'bin' ? extensionOf(type) : null) ?? extensionIn(url) ?? 'bin';
  return saveFile(blob, `${name}.${ext}`);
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
  await saveFile(new Blob([plan.text], { type: 'text/plain;charset=utf-8' }), plan.name);
}
