// The workspace dashboard endpoints.

import { fetchApi } from '../fetchApi';
import type { AppVersion } from '../workspace/appVersion';
import type { CustomerSummary, ProviderFigure } from '../workspace/dashboard';
import { isSuspicious, type LoginLogEntry } from '../loginLogs/rules';
import type { NotificationItem, NotificationTab } from '../notifications/rules';
import { rowsOf, type Rows } from '../lists';
import { notificationList } from '../notifications/rules';
import { seg, type Id, type PageQuery } from './page';

// Answers are read through the rules' normalisers, which fill what an older server leaves out.
type Partly<T> = { [K in keyof T]?: T[K] extends object ? Partly<T[K]> : T[K] };

export interface TokenStats {
  total?: { totalTokens?: number };
  byProvider?: Partial<ProviderFigure>[];
}

export interface TokenDay {
  date: string;
  tokens?: number;
}

export const dashboardApi = {
  summary: () => fetchApi.get<Partly<CustomerSummary> | null>('/api/dashboard-stats/customer-summary'),
  tokenStats: () => fetchApi.get<TokenStats | null>('/api/token-stats/stats'),
  tokenDaily: () => fetchApi.get<TokenDay[] | null>('/api/token-stats/daily', { params: { days: 30 } }),
};

const count = (n: unknown): number | undefined => (typeof n === 'number' && Number.isFinite(n) ? n : undefined);

export interface NotificationQuery extends PageQuery {
  tab: NotificationTab;
}

/** One page of a tab, with the user's whole counts for the header and the tabs. */
export interface NotificationPage extends Rows<NotificationItem> {
  unreadCount: number;
  allCount: number;
}

export const notificationsApi = {
  /** One page of a tab, filtered by the server: a type tab sends `type`, "未读" sends `unread=1`. */
  list: async (q: NotificationQuery): Promise<NotificationPage> => {
    const params: Record<string, unknown> = { page: q.page, pageSize: q.pageSize };
    if (q.tab === 'unread') params.unread = 1;
    else if (q.tab !== 'all') params.type = q.tab;
    const answer = await fetchApi.get<unknown>('/api/notifications', { params });
    const { total } = rowsOf<NotificationItem>(answer);
    const rows = notificationList(answer);
    const data = (answer && typeof answer === 'object' ? answer : {}) as { unreadCount?: unknown; allCount?: unknown };
    return {
      rows,
      total,
      unreadCount: count(data.unreadCount) ?? rows.filter((n) => !n.isRead).length,
      allCount: count(data.allCount) ?? total,
    };
  },
  markRead: (id: Id) => fetchApi.put<NotificationItem>(`/api/notifications/${seg(id)}/read`),
  markAllRead: () => fetchApi.put<{ count?: number }>('/api/notifications/read-all'),
  remove: (id: Id) => fetchApi.delete<null>(`/api/notifications/${seg(id)}`),
};

export interface LoginLogQuery extends PageQuery {
  userId: Id;
  action?: string;
  status?: string;
  /** Oldest first; newest first otherwise. */
  oldestFirst?: boolean;
}

/** One page of the sign-in log and how many of all the filter matches are suspicious. */
export interface LoginLogPage extends Rows<LoginLogEntry> {
  suspicious: number;
}

export const loginLogsApi = {
  list: async (q: LoginLogQuery): Promise<LoginLogPage> => {
    const params: Record<string, unknown> = { userId: q.userId, page: q.page, pageSize: q.pageSize };
    if (q.action) params.action = q.action;
    if (q.status) params.status = q.status;
    if (q.oldestFirst) {
      params.sort = 'createdAt';
      params.order = 'ascend';
    }
    const answer = await fetchApi.get<unknown>('/api/auth/login-logs', { params });
    const page = rowsOf<LoginLogEntry>(answer, 'logs');
    const suspicious = count((answer as { suspiciousCount?: unknown } | null)?.suspiciousCount);
    // A server that does not count them: the page's own.
    return { ...page, suspicious: suspicious ?? page.rows.filter(isSuspicious).length };
  },
};

export const appVersionApi = {
  latest: () => fetchApi.get<Partial<AppVersion> | null>('/api/version/latest'),
};
