// The generation running now can be stopped: its provider requests take this signal,
// and the runner looks at it between phases. One run at a time per page.
let current: AbortSignal | undefined;

export class RunStopped extends Error {
  constructor() {
    super('已停止生成');
    this.name = 'RunStopped';
  }
}

/** The signal of the run in progress, if any. */
export function runSignal(): AbortSignal | undefined {
  return current;
}

/** Runs `work` with `signal` as the run's signal; the previous one comes back afterwards. */
export async function withRunSignal<T>(signal: AbortSignal, work: () => Promise<T>): Promise<T> {
  const before = current;
  current = signal;
  try {
    return await work();
  } finally {
    if (current === signal) current = before;
  }
}

export function throwIfStopped(signal: AbortSignal | undefined = current): void {
  if (signal?.aborted) throw new RunStopped();
}

/** A signal that fires with either of the two. */
export function eitherSignal(a: AbortSignal | undefined, b: AbortSignal | undefined): AbortSignal | undefined {
  if (!a) return b;
  if (!b) return a;
  const both = new AbortController();
  const fire = () => both.abort();
  if (a.aborted || b.aborted) both.abort();
  a.addEventListener('abort', fire, { once: true });
  b.addEventListener('abort', fire, { once: true });
  return both.signal;
}
