// The page's one way to the desktop host (window.__LUMORA__): whether it is there, its
// commands, events and dialogs. Every refusal arrives as a HostError whose code pages
// branch on; its message is the host's Chinese text, shown as it is.

/** The host's stable failure codes, beside the texts users read. */
export const HOST_ERROR = {
  failed: 'failed',
  unknownCommand: 'unknown_command',
  permissionDenied: 'permission_denied',
  composeCancelled: 'compose_cancelled',
  forbidden: 'forbidden',
  /** Page side only: no desktop host here, or it lacks the service. */
  unavailable: 'unavailable',
} as const;

export type HostErrorCode = (typeof HOST_ERROR)[keyof typeof HOST_ERROR];

export const NO_HOST_TEXT = '当前不在桌面客户端中，无法使用本地功能';

export class HostError extends Error {
  readonly code: string;
  constructor(code: string, message: string) {
    super(message);
    this.name = 'HostError';
    this.code = code;
  }
}

/**
 * Whatever a host call rejected with, as a HostError: the host's own {code, message}, or a
 * bare text (a host that answers without codes) as a generic failure.
 */
export function toHostError(reason: unknown): HostError {
  if (reason instanceof HostError) return reason;
  if (reason && typeof reason === 'object') {
    const r = reason as { code?: unknown; message?: unknown };
    if (typeof r.message === 'string') {
      return new HostError(typeof r.code === 'string' && r.code ? r.code : HOST_ERROR.failed, r.message);
    }
  }
  if (typeof reason === 'string') return new HostError(HOST_ERROR.failed, reason);
  return new HostError(HOST_ERROR.failed, reason === undefined || reason === null ? '桌面端调用失败' : String(reason));
}

export interface ComposePayload {
  inputFiles: string[];
  targetDuration: number | null;
  width: number;
  height: number;
  fps: number | null;
  colorFilter: string | null;
  bgmPath: string | null;
  subtitlePath: string | null;
  outputPath: string;
  transition: string | null;
}

export interface ComposeResult {
  success: boolean;
  outputPath: string | null;
  duration: number | null;
  message: string;
  log: string;
}

export interface ChatMessage {
  role: string;
  content: string;
}

export interface AiResponse {
  script: string | null;
  content: string | null;
  text: string | null;
  model: string | null;
  provider: string | null;
  error: string | null;
}

/** The host's commands with what each takes and answers. */
export interface HostCommands {
  video_edit_probe: { args: Record<string, never>; result: { available: boolean; path?: string; version?: string; message?: string } };
  video_edit_compose: { args: { payload: ComposePayload }; result: ComposeResult };
  video_edit_cancel: { args: { payload: { outputPath: string } }; result: { outputPath: string; cancelled: true } };
  ai_chat: {
    args: { payload: { messages: ChatMessage[]; api_key?: string; provider?: string; model?: string; temperature?: number; max_tokens?: number } };
    result: AiResponse;
  };
  ai_generate_script: {
    args: {
      payload: {
        scene: string;
        sceneName: string;
        scenePrompt: string;
        style: string;
        context: string;
        maxTokens?: number;
        apiKey?: string;
        provider?: string;
        model?: string;
      };
    };
    result: AiResponse;
  };
}

export interface HostEvent<T = unknown> {
  event: string;
  payload: T;
}

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenOptions {
  title?: string;
  multiple?: boolean;
  directory?: boolean;
  defaultPath?: string;
  filters?: DialogFilter[];
}

export interface SaveOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

// What the page script offers; every member but invoke may be missing from an older host.
interface RawHost {
  invoke(cmd: string, args?: unknown): Promise<unknown>;
  event?: {
    listen(name: string, handler: (e: HostEvent) => void): Promise<() => void>;
    unlisten?(name: string, handler: (e: HostEvent) => void): Promise<void>;
  };
  dialog?: {
    open?(options?: unknown): Promise<unknown>;
    save?(options?: unknown): Promise<unknown>;
  };
  opener?: { revealItemInDir?(path: string): Promise<unknown> };
  path?: { downloadDir?(): Promise<unknown> };
  localMedia?: { url(path: string): string | null };
}

function raw(): RawHost | null {
  if (typeof window === 'undefined') return null;
  const host = (window as unknown as { __LUMORA__?: Partial<RawHost> }).__LUMORA__;
  return host && typeof host.invoke === 'function' ? (host as RawHost) : null;
}

async function call<T>(run: () => Promise<unknown> | undefined): Promise<T> {
  try {
    return (await run()) as T;
  } catch (err) {
    throw toHostError(err);
  }
}

function missing(): Promise<never> {
  return Promise.reject(new HostError(HOST_ERROR.unavailable, NO_HOST_TEXT));
}

/** Whether the page runs inside the desktop window. */
export function isDesktop(): boolean {
  return raw() !== null;
}

/** Runs one of the host's commands; rejects with a HostError. */
export function invoke<K extends keyof HostCommands>(cmd: K, args: HostCommands[K]['args']): Promise<HostCommands[K]['result']> {
  const host = raw();
  if (!host) return missing();
  return call(() => host.invoke(cmd, args));
}

/** Hears a host event until the returned function is called; without a host nothing arrives. */
export async function listen<T = unknown>(name: string, handler: (e: HostEvent<T>) => void): Promise<() => void> {
  const events = raw()?.event;
  if (!events) return () => undefined;
  return call(() => events.listen(name, handler as (e: HostEvent) => void));
}

/** Stops every listener of `name` that is `handler`. */
export async function unlisten<T = unknown>(name: string, handler: (e: HostEvent<T>) => void): Promise<void> {
  const events = raw()?.event;
  if (!events?.unlisten) return;
  await call(() => events.unlisten!(name, handler as (e: HostEvent) => void));
}

/** Whether the native open dialog is there. */
export function canOpenFiles(): boolean {
  return typeof raw()?.dialog?.open === 'function';
}

/** The paths chosen in the native open dialog; empty when cancelled. */
export async function openFiles(options: OpenOptions = {}): Promise<string[]> {
  const dialog = raw()?.dialog;
  if (!dialog?.open) return missing();
  const picked = await call<unknown>(() => dialog.open!(options));
  const paths = Array.isArray(picked) ? picked : typeof picked === 'string' ? [picked] : [];
  return paths.filter((p): p is string => typeof p === 'string' && p !== '');
}

/** Whether the host saves files through its own dialog. */
export function canSaveFiles(): boolean {
  return typeof raw()?.dialog?.save === 'function';
}

function base64Of(bytes: Uint8Array): string {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

/**
 * The native save dialog; with `contents` the host writes them to the chosen path. The path
 * chosen, or null when cancelled.
 */
export async function saveFileDialog(options: SaveOptions & { contents?: Uint8Array }): Promise<string | null> {
  const dialog = raw()?.dialog;
  if (!dialog?.save) return missing();
  const { contents, ...rest } = options;
  const chosen = await call<unknown>(() => dialog.save!(contents ? { ...rest, contents: base64Of(contents) } : rest));
  return typeof chosen === 'string' && chosen !== '' ? chosen : null;
}

/** The user's download folder, or null when the host cannot tell. */
export async function downloadDir(): Promise<string | null> {
  const path = raw()?.path;
  if (!path?.downloadDir) return null;
  try {
    const dir = await path.downloadDir();
    return typeof dir === 'string' && dir ? dir : null;
  } catch {
    return null;
  }
}

/** Whether the host can show a file in the file manager. */
export function canReveal(): boolean {
  return typeof raw()?.opener?.revealItemInDir === 'function';
}

export async function revealItemInDir(path: string): Promise<void> {
  const opener = raw()?.opener;
  if (!opener?.revealItemInDir) return missing();
  await call(() => opener.revealItemInDir!(path));
}

/** Where the window plays a video the host composed; null when it cannot. */
export function localMediaUrl(path: string): string | null {
  return raw()?.localMedia?.url(path) ?? null;
}
