// The administrator's system pages: AI service providers, announcements, the operation
// log, API usage and the support code upload.
import { resolveMediaUrl } from '../config';
import { extractErrorMessage } from '../errors';
import { fetchApi } from '../fetchApi';
import { listOf } from '../lists';
import { getAuthToken } from '../session';
import type { ProviderBody, ProviderType } from '../admin/system';
import { seg, type Id, type Page, type PageQuery } from './page';

export interface AiProvider {
  id: Id;
  name: string;
  type: string;
  category?: string | null;
  baseUrl?: string | null;
  /** Whether a key is stored; the key itself is never sent back. */
  hasApiKey?: boolean;
  apiKeySet?: boolean;
  enabled: boolean;
  clientVisible: boolean;
  isDefault: boolean;
  priority: number;
  remark?: string | null;
}

export interface ProviderCategory {
  key: string;
  name: string;
}

export interface AdminAnnouncement {
  id: Id;
  title: string;
  content: string;
  type: 'info' | 'warning' | 'important' | string;
  target: 'all' | 'agent' | 'user' | string;
  status: 'draft' | 'published' | 'archived' | string;
  publishedAt?: string | null;
  createdAt?: string;
}

export interface AnnouncementInput {
  title: string;
  content: string;
  type: string;
  target: string;
  status: string;
  publishedAt?: string;
}

export interface AnnouncementQuery extends PageQuery {
  status?: string;
  /** A column the platform sorts by (createdAt, publishedAt, status, type), and its direction. */
  sort?: string;
  order?: 'ascend' | 'descend';
}

export interface OperationLog {
  id?: Id;
  createdAt: string;
  userName?: string | null;
  user?: { name?: string | null; phone?: string | null } | null;
  action: string;
  target?: string | null;
  detail?: string | null;
  ip?: string | null;
}

export interface LogQuery extends PageQuery {
  keyword?: string;
  action?: string;
  startDate?: string;
  endDate?: string;
  /** A column the platform sorts by (createdAt, action, role), and its direction. */
  sort?: string;
  order?: 'ascend' | 'descend';
}

export interface LogStats {
  totalLogs: number;
  todayLogs: number;
}

export interface ModelUsage {
  modelName: string;
  provider: string;
  totalCalls: number;
  successCalls: number;
  failedCalls: number;
  totalCost?: number;
  cost?: number;
  avgLatency?: number;
  lastCall?: string | null;
  lastCallAt?: string | null;
}

export interface UsageDay {
  date: string;
  calls: number;
  cost?: number;
  tokens?: number;
}

export interface ProviderCost {
  provider?: string;
  name?: string;
  cost?: number;
  value?: number;
}

export interface UsageStats {
  totalCalls: number;
  totalTokens: number;
  totalCost: number;
  avgSuccessRate: number;
}

export interface ApiUsage {
  usage?: ModelUsage[];
  trendData?: UsageDay[];
  providerData?: ProviderCost[];
  stats?: UsageStats;
}

/** Whether a provider row has a key stored, whichever member the server names it with. */
export const providerHasKey = (p: AiProvider): boolean => Boolean(p.hasApiKey ?? p.apiKeySet);

type TypeRow = ProviderType | { value?: string; code?: string; label?: string; name?: string };

const PROVIDERS = '/api/admin/api-providers';

export const providersApi = {
  list: async () => listOf(await fetchApi.get<AiProvider[] | { list?: AiProvider[] }>(`${PROVIDERS}/providers`)),
  categories: async () => listOf(await fetchApi.get<ProviderCategory[] | { list?: ProviderCategory[] }>(`${PROVIDERS}/categories-list`)),
  /** The type codes with labels when the platform serves them; empty when it does not. */
  types: async (): Promise<ProviderType[]> => {
    const rows = listOf(await fetchApi.get<TypeRow[] | { list?: TypeRow[] }>(`${PROVIDERS}/types`));
    return rows
      .map((r) => {
        const x = r as { value?: string; code?: string; label?: string; name?: string };
        return { code: x.code ?? x.value ?? '', label: x.label ?? x.name ?? x.code ?? x.value ?? '' };
      })
      .filter((t) => t.code);
  },
  create: (body: ProviderBody) => fetchApi.post<AiProvider>(`${PROVIDERS}/providers`, body),
  update: (id: Id, body: ProviderBody) => fetchApi.put<AiProvider>(`${PROVIDERS}/providers/${seg(id)}`, body),
  toggle: (id: Id) => fetchApi.patch<AiProvider>(`${PROVIDERS}/providers/${seg(id)}/toggle`),
  remove: (id: Id) => fetchApi.delete<null>(`${PROVIDERS}/providers/${seg(id)}`),
  usage: () => fetchApi.get<ApiUsage | null>(`${PROVIDERS}/usage`),
};

const ANNOUNCEMENTS = '/api/admin/announcements';

export const announcementsAdminApi = {
  list: (params: AnnouncementQuery) => fetchApi.get<Page<AdminAnnouncement>>(`${ANNOUNCEMENTS}/list`, { params: { ...params } }),
  create: (body: AnnouncementInput) => fetchApi.post<AdminAnnouncement>(`${ANNOUNCEMENTS}/create`, body),
  update: (id: Id, body: AnnouncementInput | { status: string }) =>
    fetchApi.put<AdminAnnouncement>(`${ANNOUNCEMENTS}/${seg(id)}`, body),
  remove: (id: Id) => fetchApi.delete<null>(`${ANNOUNCEMENTS}/${seg(id)}`),
};

/** The log answers its rows as `data` with `total` beside them, inside the payload. */
interface LogPage {
  data?: OperationLog[];
  list?: OperationLog[];
  total?: number;
}

export const logsApi = {
  list: async (params: LogQuery): Promise<Page<OperationLog>> => {
    const answer = await fetchApi.get<LogPage | OperationLog[] | null>('/api/admin/logs', { params: { ...params } });
    if (Array.isArray(answer)) return { list: answer, total: answer.length };
    const list = answer?.data ?? answer?.list ?? [];
    return { list, total: typeof answer?.total === 'number' ? answer.total : list.length };
  },
  stats: () => fetchApi.get<LogStats>('/api/admin/logs/stats', { params: { days: 7 } }),
};

/** The answer of the support code routes, read by the page's own test. */
interface SupportAnswer {
  success?: boolean;
  data?: { url?: string | null } | null;
  error?: string;
  message?: string;
}

export const supportCodeApi = {
  /** The stored code's address, or null when none is set. */
  get: async (): Promise<string | null> => {
    const response = await fetch(resolveMediaUrl('/api/support/qrcode'));
    const body = (await response.json()) as SupportAnswer;
    return body?.success && body.data?.url ? resolveMediaUrl(body.data.url) : null;
  },
  /** Posts the file directly with the bearer token read now; resolves to the new address. */
  upload: async (file: Blob): Promise<string> => {
    const form = new FormData();
    form.append('file', file);
    const response = await fetch(resolveMediaUrl('/api/support/qrcode'), {
      method: 'POST',
      headers: { Authorization: `Bearer ${getAuthToken() ?? ''}` },
      body: form,
    });
    const body = (await response.json().catch(() => null)) as SupportAnswer | null;
    if (!response.ok || !body?.success || !body.data?.url) {
      throw new Error((body && (body.error || extractErrorMessage(body))) || '上传失败');
    }
    return resolveMediaUrl(body.data.url);
  },
};
