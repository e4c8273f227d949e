// The administrator back office: platform figures, all customers, all agents, earnings.
import { fetchApi } from '../fetchApi';
import { listOf, rowsOf } from '../lists';
import { seg, type Id, type Page, type PageQuery } from './page';
import type { CustomerFeature } from './agentCustomers';

export type { CustomerFeature, Id };

export interface TopAgent {
  id: Id;
  name: string;
  totalCustomers: number;
  totalCommission: number;
}

export interface RegionCount {
  name: string;
  value: number;
}

export interface PlatformFigures {
  totalAgents: number;
  activeAgents: number;
  newAgentsThisMonth: number;
  newAgentsLastMonth: number;
  totalCustomers: number;
  activeCustomers: number;
  disabledCustomers: number;
  newCustomersThisMonth: number;
  newCustomersLastMonth: number;
  pendingTickets: number;
  totalMaterials: number;
  totalPublished: number;
  totalApiProviders: number;
  enabledApiProviders: number;
  topAgents: TopAgent[];
  agentRegionDistribution: RegionCount[];
  /** True when no public origin is set: QR codes open only on this computer. */
  publicOriginMissing?: boolean;
}

export interface AdminCustomer {
  id: Id;
  name?: string | null;
  phone: string;
  agentId?: Id | null;
  agentName?: string | null;
  /** `active`, `banned`, anything else is frozen. */
  status: string;
  /** Feature code → on/off; a code that is absent counts as on. */
  features?: Record<string, boolean> | null;
  createdAt: string;
}

export interface CustomerQuery {
  keyword?: string;
  status?: string;
  page?: number;
  pageSize?: number;
  sort?: string;
  order?: string;
}

export interface NewCustomer {
  name: string;
  phone: string;
  agentId?: Id;
  openingFee?: number;
}

export interface FeatureDefinition {
  code: string;
  name: string;
  description?: string;
}

export type AgentLevel = 'national' | 'province' | 'city' | 'district' | 'personal';

export interface AdminAgent {
  id: Id;
  name: string;
  phone: string;
  level: AgentLevel | string;
  /** The chosen place names joined by " / ". */
  region?: string | null;
  /** A fraction: 0.3 is 30 %. */
  commissionRate: number;
  totalCustomers?: number;
  totalCommission?: number;
  status: 'active' | 'frozen' | 'disabled' | string;
  createdAt: string;
}

export interface AgentCustomerRow {
  id: Id;
  name?: string | null;
  phone: string;
  createdAt: string;
}

export interface AgentDetail extends AdminAgent {
  customers?: AgentCustomerRow[];
}

export interface AgentQuery {
  keyword?: string;
  status?: string;
  level?: string;
  pageSize?: number;
}

export interface NewAgent {
  name: string;
  phone: string;
  password: string;
  level: AgentLevel;
  region?: string;
  commissionRate: number;
  openingFee: number;
}

export interface EarningsSummaryRow {
  agentId?: Id;
  agentName: string;
  customerCount: number;
  totalRevenue: number;
  commissionRate: number;
}

export interface EarningRecord {
  id?: Id;
  createdAt: string;
  agentName?: string | null;
  userName?: string | null;
  userPhone?: string | null;
  type: string;
  amount: number;
  /** `pending` until an administrator marks it `paid` or `failed`. */
  status?: string;
  description?: string | null;
}

export interface MarkAnswer {
  count: number;
  status: string;
  amount: number;
}

export interface EarningsQuery extends PageQuery {
  agentId?: Id;
  type?: string;
  startDate?: string;
  endDate?: string;
  /** A column the platform sorts by (createdAt, amount, type), and its direction. */
  sort?: string;
  order?: 'ascend' | 'descend';
}

export interface EarningsAnswer {
  summary?: EarningsSummaryRow[];
  records?: EarningRecord[];
  pagination?: { total?: number };
  total?: number;
}

const customer = (id: Id, rest = '') => `/api/admin/customers/${seg(id)}${rest}`;
const agent = (id: Id, rest = '') => `/api/admin/agents/${seg(id)}${rest}`;

/** Some answers report a refusal as `error` beside a successful envelope. */
function refuseOnError<T>(answer: T): T {
  const error = (answer as { error?: unknown } | null)?.error;
  if (typeof error === 'string' && error) throw new Error(error);
  return answer;
}

export const adminApi = {
  figures: () => fetchApi.get<Partial<PlatformFigures> | null>('/api/admin/dashboard'),

  /** One page of customers and the count of all that match. */
  customers: async (params: CustomerQuery) =>
    rowsOf(await fetchApi.get<Page<AdminCustomer> | AdminCustomer[]>('/api/admin/customers', { params: { pageSize: 50, ...params } })),
  openCustomer: (body: NewCustomer) => fetchApi.post<AdminCustomer>('/api/admin/customers', body),
  setCustomerStatus: (id: Id, status: 'active' | 'disabled') => fetchApi.patch<unknown>(customer(id, '/status'), { status }),
  resetCustomerPassword: (id: Id) => fetchApi.post<{ newPassword?: string } | null>(customer(id, '/reset-password')),
  customerFeatures: (id: Id) => fetchApi.get<CustomerFeature[]>(customer(id, '/features')),
  setCustomerFeatures: (id: Id, features: Pick<CustomerFeature, 'code' | 'enabled'>[]) =>
    fetchApi.put<unknown>(customer(id, '/features'), { features }),
  featureDefinitions: () => fetchApi.get<FeatureDefinition[]>('/api/admin/features'),

  agents: async (params: AgentQuery) =>
    listOf(await fetchApi.get<Page<AdminAgent> | AdminAgent[]>('/api/admin/agents', { params: { pageSize: 50, ...params } })),
  agent: (id: Id) => fetchApi.get<AgentDetail>(agent(id)),
  createAgent: async (body: NewAgent) => refuseOnError(await fetchApi.post<AdminAgent>('/api/admin/agents', body)),
  setAgentStatus: async (id: Id, status: 'active' | 'frozen') => refuseOnError(await fetchApi.patch<unknown>(agent(id, '/status'), { status })),

  earnings: (params: EarningsQuery) =>
    fetchApi.get<EarningsAnswer>('/api/admin/earnings', { params: { pageSize: 20, ...params } }),
  /** Marks pending entries settled or failed, all or none; a marked entry is refused. */
  markEarnings: (ids: Id[], status: 'paid' | 'failed') => fetchApi.post<MarkAnswer>('/api/admin/earnings/mark', { ids, status }),
};
