import { fetchApi } from '../fetchApi';

type Id = string | number;
const seg = (id: Id) => encodeURIComponent(String(id));

export const dashboardApi = {
  summary: () => fetchApi.get<unknown>('/api/dashboard-stats/customer-summary'),
  tokenStats: () => fetchApi.get<unknown>('/api/token-stats/stats'),
  tokenDaily: () => fetchApi.get<unknown>('/api/token-stats/daily', { params: { days: 30 } }),
};

export const notificationsApi = {
  list: () => fetchApi.get<unknown>('/api/notifications'),
  markRead: (id: Id) => fetchApi.put(`/api/notifications/${seg(id)}/read`),
  markAllRead: () => fetchApi.put('/api/notifications/read-all'),
  remove: (id: Id) => fetchApi.delete(`/api/notifications/${seg(id)}`),
};

export const loginLogsApi = {
  list: (params: { userId: Id; action?: string; status?: string }) =>
    fetchApi.get<{ logs?: unknown }>('/api/auth/login-logs', { params }),
};

export const appVersionApi = {
  latest: () => fetchApi.get<unknown>('/api/version/latest'),
};
