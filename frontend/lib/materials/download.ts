// Browser side of downloads: saving blobs and text under a chosen name.
import { resolveMediaUrl } from '../config';
import { extensionIn, extensionOf, openableAddress, type DownloadPlan } from './rules';

interface SavingHost {
  dialog: { save(options: Record<string, unknown>): Promise<unknown> };
  path?: { downloadDir?(): Promise<unknown> };
}

// The desktop window: its web view keeps no downloads, the host saves through its own dialog.
function savingHost(): SavingHost | null {
  if (typeof window === 'undefined') return null;
  const host = (window as unknown as { __LUMORA__?: Partial<SavingHost> }).__LUMORA__;
  return host?.dialog && typeof host.dialog.save === 'function' ? (host as SavingHost) : null;
}

function base64Of(bytes: Uint8Array): string {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

/** Saves through the host's save dialog; false when the user cancelled it. */
async function saveOnDesktop(host: SavingHost, blob: Blob, name: string): Promise<boolean> {
  let defaultPath = name;
  try {
    const dir = await host.path?.downloadDir?.();
    if (typeof dir === 'string' && dir) defaultPath = `${dir.replace(/\/$/, '')}/${name}`;
  } catch {
    // The dialog opens in its own folder then.
  }
  const ext = name.includes('.') ? name.split('.').pop()! : '';
  const chosen = await host.dialog.save({
    title: '保存文件',
    defaultPath,
    filters: ext ? [{ name: ext.toUpperCase(), extensions: [ext] }] : undefined,
    contents: base64Of(new Uint8Array(await blob.arrayBuffer())),
  });
  return typeof chosen === 'string' && chosen !== '';
}

/** Saves a blob under `name`: a download in a browser, the native save dialog in the desktop window. */
export async function saveFile(blob: Blob, name: string): Promise<boolean> {
  const host = savingHost();
  if (host) return saveOnDesktop(host, blob, name);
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
