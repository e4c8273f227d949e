import { fetchApi, type QueryParams } from '../fetchApi';

type Record_ = Record<string, unknown>;
type Id = string | number;

export const agentCustomersApi = {
  list: (params?: QueryParams) => fetchApi.get('/api/agent/customers', { params }),
  detail: (id: Id) => fetchApi.get(`/api/agent/customers/${encodeURIComponent(String(id))}`),
  create: (body: Record_) => fetchApi.post('/api/agent/customers', body),
  update: (id: Id, body: Record_) => fetchApi.put(`/api/agent/customers/${encodeURIComponent(String(id))}`, body),
  toggleStatus: (id: Id) => fetchApi.post(`/api/agent/customers/${encodeURIComponent(String(id))}/toggle-status`),
  resetPassword: (id: Id, newPassword: string) =>
    fetchApi.post(`/api/agent/customers/${encodeURIComponent(String(id))}/reset-password`, { newPassword }),
  features: (id: Id) => fetchApi.get(`/api/agent/customers/${encodeURIComponent(String(id))}/features`),
  setFeatures: (id: Id, features: unknown) =>
    fetchApi.put(`/api/agent/customers/${encodeURIComponent(String(id))}/features`, { features }),
  setSubscription: (id: Id, body: Record_) =>
    fetchApi.put(`/api/agent/customers/${encodeURIComponent(String(id))}/subscription`, body),
};
