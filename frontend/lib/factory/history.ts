// Generation history (browser storage, merged with the platform's copy) and the
// material records whose saving failed, kept for the next visit.
import type { FactoryValues } from './contentTypes';

export const HISTORY_KEY = 'ai-factory-history';
export const PENDING_KEY = 'ai-factory-pending-sync';
export const HISTORY_LIMIT = 50;
export const PENDING_LIMIT = 20;
export const PENDING_RETRY = 5;

export interface HistoryEntry {
  id: string;
  category: string;
  content: string;
  config: FactoryValues;
  timestamp: number;
  status: 'success' | 'failed';
  provider: string;
  model: string;
  source?: string;
}

export interface MaterialRecord {
  title: string;
  type: string;
  content: string;
  thumbnail?: string;
  fileUrl?: string;
  fileType?: 'image' | 'video';
  images: string[];
}

function storage(): Storage | null {
  try {
    return typeof window === 'undefined' ? null : window.localStorage;
  } catch {
    return null;
  }
}

function readList(key: string): unknown[] {
  try {
    const parsed: unknown = JSON.parse(storage()?.getItem(key) ?? '[]');
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}

function writeList(key: string, list: unknown[]): void {
  try {
    storage()?.setItem(key, JSON.stringify(list));
  } catch {
    // A full or blocked storage only loses the local copy.
  }
}

function rec(value: unknown): Record<string, unknown> {
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

// The platform may hand the form values back as JSON text.
function parseJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

function toEntry(value: unknown): HistoryEntry | null {
  const r = rec(value);
  const id = typeof r.id === 'number' ? String(r.id) : text(r.id);
  if (!id) return null;
  const entry: HistoryEntry = {
    id,
    category: text(r.category),
    content: text(r.content),
    config: rec(typeof r.config === 'string' ? parseJson(r.config) : r.config) as FactoryValues,
    timestamp: typeof r.timestamp === 'number' ? r.timestamp : 0,
    status: r.status === 'failed' ? 'failed' : 'success',
    provider: text(r.provider),
    model: text(r.model),
  };
  if (text(r.source)) entry.source = text(r.source);
  return entry;
}

export function loadHistory(): HistoryEntry[] {
  return readList(HISTORY_KEY)
    .map(toEntry)
    .filter((e): e is HistoryEntry => e !== null)
    .slice(0, HISTORY_LIMIT);
}

export function saveHistory(list: HistoryEntry[]): void {
  writeList(HISTORY_KEY, list.slice(0, HISTORY_LIMIT));
}

export function newHistoryId(now: number = Date.now()): string {
  return `gen_${now}`;
}

/** Newest first, at most fifty. */
export function prependHistory(list: HistoryEntry[], entry: HistoryEntry): HistoryEntry[] {
  return [entry, ...list.filter((e) => e.id !== entry.id)].slice(0, HISTORY_LIMIT);
}

/** A server history item as a local entry: createdAt in milliseconds, anything but "failed" a success. */
export function fromServerItem(item: unknown, now: number = Date.now()): HistoryEntry | null {
  const r = rec(item);
  const created = typeof r.createdAt === 'number' ? r.createdAt : Date.parse(text(r.createdAt));
  const entry = toEntry({ ...r, timestamp: Number.isFinite(created) ? created : now });
  if (entry) entry.source = text(r.source) || entry.source;
  return entry;
}

/** True for an id the page made before the platform answered ("gen_…"). */
export function isLocalId(id: string): boolean {
  return id.startsWith('gen_');
}

// A local entry whose platform copy holds the same run (kept by an earlier version of the page).
function sameRun(local: HistoryEntry, server: HistoryEntry): boolean {
  return (
    local.category === server.category &&
    local.status === server.status &&
    local.content === server.content &&
    Math.abs(local.timestamp - server.timestamp) < 10 * 60 * 1000
  );
}

/**
 * Local entries first, then server entries not held locally, cut to fifty. A local
 * "gen_…" entry whose platform copy is in the list gives way to it: one row per run.
 */
export function mergeHistory(local: HistoryEntry[], serverItems: unknown[], now: number = Date.now()): HistoryEntry[] {
  const server = serverItems.map((item) => fromServerItem(item, now)).filter((e): e is HistoryEntry => e !== null);
  const taken = new Set<string>();
  const merged = local.map((entry) => {
    if (!isLocalId(entry.id)) return entry;
    const copy = server.find((s) => !taken.has(s.id) && !local.some((l) => l.id === s.id) && sameRun(entry, s));
    if (!copy) return entry;
    taken.add(copy.id);
    return { ...entry, id: copy.id };
  });
  const ids = new Set(merged.map((e) => e.id));
  for (const entry of server) {
    if (!ids.has(entry.id)) {
      ids.add(entry.id);
      merged.push(entry);
    }
  }
  return merged.slice(0, HISTORY_LIMIT);
}

export function loadPending(): MaterialRecord[] {
  return readList(PENDING_KEY).filter((x) => x && typeof x === 'object') as MaterialRecord[];
}

export function savePending(list: MaterialRecord[]): void {
  writeList(PENDING_KEY, list);
}

/** Appends a record; only the newest twenty are kept. */
export function appendPending(list: MaterialRecord[], record: MaterialRecord): MaterialRecord[] {
  return [...list, record].slice(-PENDING_LIMIT);
}

/** The list without `record`: once saved by hand, it is not saved again at the next visit. */
export function withoutPending(list: MaterialRecord[], record: MaterialRecord): MaterialRecord[] {
  const same = JSON.stringify(record);
  return list.filter((r) => JSON.stringify(r) !== same);
}

export const PENDING_SAVED_WARNING = '生成成功，但保存到内容中心失败，已暂存本地，下次进入将自动补存';

export function resyncedMessage(n: number): string {
  return `已自动补存 ${n} 条生成结果到内容中心`;
}

/**
 * Posts up to five pending records in order and stops at the first failure. The
 * records that went through leave the list, so a later visit does not save them twice.
 */
export async function retryPending(
  list: MaterialRecord[],
  post: (record: MaterialRecord) => Promise<unknown>,
): Promise<{ posted: number; remaining: MaterialRecord[] }> {
  let posted = 0;
  for (const record of list.slice(0, PENDING_RETRY)) {
    try {
      await post(record);
    } catch {
      break;
    }
    posted++;
  }
  return { posted, remaining: list.slice(posted) };
}

// Entries sent to the platform whose id has not come back yet.
const sending = new Map<string, Promise<string>>();

/**
 * Adds an entry to the stored history and sends it to the platform; returns the new list.
 * Once the platform answers, its id replaces the local one (`onList` hears of the new list).
 */
export function addHistoryEntry(
  entry: HistoryEntry,
  post: (e: HistoryEntry) => Promise<string | unknown>,
  onList?: (list: HistoryEntry[]) => void,
): HistoryEntry[] {
  const list = prependHistory(loadHistory(), entry);
  saveHistory(list);
  const sent = post(entry)
    .then((id) => (typeof id === 'string' ? id : ''))
    .catch(() => '')
    .then((serverId) => {
      sending.delete(entry.id);
      const stored = loadHistory();
      if (serverId && stored.some((e) => e.id === entry.id)) {
        const next = stored.map((e) => (e.id === entry.id ? { ...e, id: serverId } : e));
        saveHistory(next);
        onList?.(next);
      }
      return serverId;
    });
  sending.set(entry.id, sent);
  return list;
}

/** Removes an entry locally and on the platform (also when its copy is still on its way); returns the new list. */
export function removeHistoryEntry(id: string, remove: (id: string) => Promise<unknown>): HistoryEntry[] {
  const list = loadHistory().filter((e) => e.id !== id);
  saveHistory(list);
  const pending = sending.get(id);
  if (pending) {
    void pending.then((serverId) => (serverId ? remove(serverId) : undefined)).catch(() => undefined);
  } else if (!isLocalId(id)) {
    remove(id).catch(() => undefined);
  }
  return list;
}
