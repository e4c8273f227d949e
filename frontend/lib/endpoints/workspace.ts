// The workspace dashboard endpoints.

import { fetchApi } from '../fetchApi';
import type { AppVersion } from '../workspace/appVersion';
import type { CustomerSummary, ProviderFigure } from '../workspace/dashboard';
import type { LoginLogEntry } from '../loginLogs/rules';
import type { NotificationItem } from '../notifications/rules';
import { seg, type Id } from './page';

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

export const notificationsApi = {
  list: () => fetchApi.get<NotificationItem[] | { list?: NotificationItem[] }>('/api/notifications'),
  markRead: (id: Id) => fetchApi.put<NotificationItem>(`/api/notifications/${seg(id)}/read`),
  markAllRead: () => fetchApi.put<{ count?: number }>('/api/notifications/read-all'),
  remove: (id: Id) => fetchApi.delete<null>(`/api/notifications/${seg(id)}`),
};

export interface LoginLogQuery {
  userId: Id;
  action?: string;
  status?: string;
}

export const loginLogsApi = {
  list: (params: LoginLogQuery) => fetchApi.get<{ logs?: LoginLogEntry[] }>('/api/auth/login-logs', { params: { ...params } }),
};

export const appVersionApi = {
  latest: () => fetchApi.get<Partial<AppVersion> | null>('/api/version/latest'),
};
