// How a running composition is shown: its share done and the time left.

export interface ComposeProgress {
  processedSeconds: number;
  totalSeconds: number | null;
  remainingSeconds: number | null;
}

/** What the page shows while FFmpeg works, or after it failed. */
export interface ComposeState {
  /** "合成视频" or "合成配音". */
  label: string;
  progress: ComposeProgress | null;
  stopping?: boolean;
}

export interface ComposeFailure {
  message: string;
  /** FFmpeg's last lines. */
  log: string;
}

function finite(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

/** A progress record from the host's event or the platform's job; null when it has no time. */
export function toProgress(value: unknown): ComposeProgress | null {
  if (!value || typeof value !== 'object') return null;
  const v = value as Record<string, unknown>;
  const processed = finite(v.processedSeconds);
  if (processed === null) return null;
  const total = finite(v.totalSeconds);
  const remaining = finite(v.remainingSeconds);
  return { processedSeconds: Math.max(0, processed), totalSeconds: total && total > 0 ? total : null, remainingSeconds: remaining };
}

/** Whole percent done, 0–100; 0 while the length is unknown. */
export function composePercent(p: ComposeProgress | null): number {
  if (!p || !p.totalSeconds) return 0;
  return Math.max(0, Math.min(100, Math.floor((p.processedSeconds / p.totalSeconds) * 100)));
}

function clock(seconds: number): string {
  const s = Math.max(0, Math.round(seconds));
  if (s < 60) return `${s} 秒`;
  const m = Math.floor(s / 60);
  return s % 60 ? `${m} 分 ${s % 60} 秒` : `${m} 分钟`;
}

/** "已合成 8 秒 / 共 20 秒，预计还需 12 秒", or the parts known so far. */
export function composeLine(p: ComposeProgress | null): string {
  if (!p) return '正在启动 FFmpeg...';
  const done = p.totalSeconds ? `已合成 ${clock(p.processedSeconds)} / 共 ${clock(p.totalSeconds)}` : `已合成 ${clock(p.processedSeconds)}`;
  const left = p.remainingSeconds !== null ? `预计还需 ${clock(p.remainingSeconds)}` : '正在估算剩余时间';
  return `${done}，${left}`;
}

export const COMPOSE_STOPPED = '已取消合成';
export const STOPPED_NOTICE = '已停止合成，页面已恢复到合成前的状态';

/** A composition ended on the user's request. */
export class ComposeStopped extends Error {
  constructor() {
    super(COMPOSE_STOPPED);
    this.name = 'ComposeStopped';
  }
}

/** A composition FFmpeg could not finish; its last lines travel along. */
export class ComposeFailed extends Error {
  readonly log: string;
  constructor(message: string, log: string) {
    super(message);
    this.name = 'ComposeFailed';
    this.log = log;
  }
}

/** What a composition reports to and hears from the page. */
export interface ComposeWatch {
  onProgress?(progress: ComposeProgress): void;
  signal?: AbortSignal;
}
