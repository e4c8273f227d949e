// The agent's customer endpoints and their records.

import { fetchApi } from '../fetchApi';
import { seg, type Id, type Page, type PageQuery } from './page';

export interface AgentCustomer {
  id: Id;
  phone: string;
  name?: string | null;
  company?: string | null;
  status: 'active' | 'disabled' | string;
  createdAt: string;
  materialCount?: number;
  accountCount?: number;
  publishCount?: number;
  /** The plan's name; some answers call it `plan`. */
  package?: string | null;
  plan?: string | null;
  expireAt?: string | null;
  fee?: number | null;
}

export interface AgentCustomerQuery extends PageQuery {
  keyword?: string;
  status?: string;
  /** A column the platform sorts by (createdAt, status, materialCount), and its direction. */
  sort?: string;
  order?: 'ascend' | 'descend';
}

export interface AgentCustomerInput {
  phone: string;
  name?: string;
  password?: string;
  openFee?: number;
}

export interface CustomerFeature {
  /** The customer menu's feature code. */
  code: string;
  id?: string | number;
  name: string;
  description?: string;
  enabled: boolean;
}

export interface SubscriptionInput {
  plan: string;
  expireMonths: number;
  fee: number;
}

const path = (id: Id, rest = '') => `/api/agent/customers/${seg(id)}${rest}`;

export const agentCustomersApi = {
  list: (params?: AgentCustomerQuery) => fetchApi.get<Page<AgentCustomer>>('/api/agent/customers', { params: { ...params } }),
  detail: (id: Id) => fetchApi.get<AgentCustomer>(path(id)),
  create: (body: AgentCustomerInput) => fetchApi.post<AgentCustomer>('/api/agent/customers', body),
  update: (id: Id, body: Partial<AgentCustomerInput>) => fetchApi.put<AgentCustomer>(path(id), body),
  toggleStatus: (id: Id) => fetchApi.post<AgentCustomer>(path(id, '/toggle-status')),
  resetPassword: (id: Id, newPassword: string) => fetchApi.post<null>(path(id, '/reset-password'), { newPassword }),
  features: (id: Id) => fetchApi.get<CustomerFeature[]>(path(id, '/features')),
  setFeatures: (id: Id, features: CustomerFeature[]) => fetchApi.put<CustomerFeature[]>(path(id, '/features'), { features }),
  setSubscription: (id: Id, body: SubscriptionInput) => fetchApi.put<AgentCustomer>(path(id, '/subscription'), body),
};
