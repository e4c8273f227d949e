// The comment engine: limits, quota, risk, preview and send, delivery records, and the
// automatic comment tasks. Every answer that carries a failing `code` is a failure.
import { fetchApi } from '../fetchApi';
import { listOf } from '../lists';
import { checkSocialAnswer } from './socialAccounts';
import { seg, type Id } from './page';

export interface PlatformLimit {
  platform: string;
  perHour?: number;
  perDay?: number;
}

export interface Quota {
  used: number;
  limit: number;
  remaining: number;
  /** False when no account of the platform may send now (absent: not said). */
  sendable?: boolean;
  /** Why none may, naming the hourly or daily limit or the breaker. */
  blockedReason?: string;
  /** When the first of them may send again; none while the breaker holds them. */
  nextSendAt?: string;
}

export interface RiskEntry {
  platformName?: string;
  accountName?: string;
  isBroken?: boolean;
  failureRate?: number;
}

export interface Preview {
  script?: string;
  deduped?: boolean;
  violations?: string[];
}

export interface SendRequest {
  platform: string;
  targetUrl: string;
  topic?: string;
  accountId?: Id;
}

/** A send's answer: `code` other than 0 means the engine refused it. */
export interface SendAnswer {
  code?: number;
  message?: string;
  deliveryId?: Id;
  blockedReason?: string;
}

export interface DeliveryRecord {
  id: Id;
  platform: string;
  platformName?: string;
  accountName?: string;
  targetUrl: string;
  content?: string;
  status: string;
  createdAt: string;
  /** "demo" for the local demonstration platform. */
  connector?: string;
}

export interface RecordPage {
  total: number;
  page: number;
  pageSize: number;
  records: DeliveryRecord[];
}

export interface AutoCommentTask {
  id: Id;
  name: string;
  platform: string;
  targetUrls: string[];
  intervalMinutes: number;
  dailyLimit: number;
  active: boolean;
  lastRunAt?: string | null;
}

export type AutoCommentTaskFields = Omit<AutoCommentTask, 'id' | 'lastRunAt'>;

export interface RunResult {
  processed: number;
  sent: number;
  skipped: number;
  errors: string[];
}

export interface ExecutionRecord {
  id?: Id;
  targetUrl: string;
  status: string;
  message?: string;
  createdAt: string;
}

type Raw = Record<string, unknown> | null | undefined;

const num = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/** A page of records, or a bare list (then its length is the total). */
export function recordPage(answer: unknown, page: number, pageSize: number): RecordPage {
  if (Array.isArray(answer)) return { total: answer.length, page, pageSize, records: answer as DeliveryRecord[] };
  const a = (answer ?? {}) as Raw & object;
  const records = listOf<DeliveryRecord>(a, 'records');
  return {
    total: typeof (a as Raw)?.total === 'number' ? ((a as Raw)!.total as number) : records.length,
    page: num((a as Raw)?.page) || page,
    pageSize: num((a as Raw)?.pageSize) || pageSize,
    records,
  };
}

/** A missing run answer counts as nothing done. */
export function runResult(answer: unknown): RunResult {
  const a = (answer ?? {}) as Raw;
  return {
    processed: num(a?.processed),
    sent: num(a?.sent),
    skipped: num(a?.skipped),
    errors: Array.isArray(a?.errors) ? (a!.errors as unknown[]).map(String) : [],
  };
}

const check = checkSocialAnswer;

export const commentDeliveryApi = {
  limits: async () => listOf<PlatformLimit>(check(await fetchApi.get<unknown>('/api/comment-delivery/limits')), 'limits'),
  quota: async (platform: string): Promise<Quota> => {
    const q = check(await fetchApi.get<Raw>('/api/comment-delivery/quota', { params: { platform } }));
    const out: Quota = { used: num(q?.used), limit: num(q?.limit), remaining: num(q?.remaining) };
    if (typeof q?.sendable === 'boolean') out.sendable = q.sendable;
    if (typeof q?.blockedReason === 'string') out.blockedReason = q.blockedReason;
    if (typeof q?.nextSendAt === 'string') out.nextSendAt = q.nextSendAt;
    return out;
  },
  risk: async () => listOf<RiskEntry>(check(await fetchApi.get<unknown>('/api/comment-delivery/risk')), 'accounts', 'risk'),
  preview: async (platform: string, topic?: string) =>
    check(await fetchApi.post<Preview>('/api/comment-delivery/preview-script', { platform, topic })) ?? {},
  /** Not checked: a refusal is an answer the page shows, not a failure. */
  send: (request: SendRequest) => fetchApi.post<SendAnswer>('/api/comment-delivery/send', request),
  records: async (page: number, pageSize = 20) =>
    recordPage(check(await fetchApi.get<unknown>('/api/comment-delivery/records', { params: { page, pageSize } })), page, pageSize),
  reportState: async (id: Id, status: 'deleted' | 'limited' | 'folded') =>
    check(await fetchApi.post<unknown>(`/api/comment-delivery/records/${seg(id)}/status`, { status })),

  tasks: async () => listOf<AutoCommentTask>(check(await fetchApi.get<unknown>('/api/auto-comment/tasks')), 'tasks'),
  createTask: async (fields: AutoCommentTaskFields) => check(await fetchApi.post<unknown>('/api/auto-comment/tasks', fields)),
  updateTask: async (id: Id, fields: Partial<AutoCommentTaskFields>) =>
    check(await fetchApi.put<unknown>(`/api/auto-comment/tasks/${seg(id)}`, fields)),
  deleteTask: async (id: Id) => check(await fetchApi.delete<unknown>(`/api/auto-comment/tasks/${seg(id)}`)),
  runTask: async (id: Id) => runResult(check(await fetchApi.post<unknown>(`/api/auto-comment/tasks/${seg(id)}/run`, {}))),
  taskRecords: async (id: Id) =>
    listOf<ExecutionRecord>(check(await fetchApi.get<unknown>(`/api/auto-comment/tasks/${seg(id)}/records`)), 'records'),
};
