// The agent back office's own figures: workbench statistics, business lines, usage and settlement.
import { fetchApi } from '../fetchApi';
import type { Page, PageQuery } from './page';

export type Period = 'today' | 'week' | 'month' | 'all';

export interface AgentStatistics {
  totalCustomers: number;
  activeCustomers: number;
  disabledCustomers: number;
  newCustomersThisMonth: number;
  pendingTickets: number;
  totalMaterials: number;
  totalPublished: number;
  /** Only when a period other than `all` was asked for. */
  periodNewCustomers?: number;
  periodNewTickets?: number;
}

export interface LineMetric {
  label: string;
  value: number;
  unit?: string;
}

export interface BusinessLine {
  icon: 'sparkles' | 'briefcase' | 'thunderbolt' | 'share' | string;
  name: string;
  metrics: LineMetric[];
}

export interface UsageDay {
  date: string;
  tokens: number;
  calls: number;
}

export interface UsageCustomer {
  name: string;
  tokens: number;
  calls: number;
}

export interface AgentUsage {
  totalTokens: number;
  totalCalls: number;
  imageGenCount: number;
  videoGenCount: number;
  textGenCount: number;
  voiceGenCount: number;
  monthlyTrend: UsageDay[];
  topCustomers: UsageCustomer[];
}

export interface SettlementMonth {
  month: string;
  amount: number;
}

export interface SettlementOverview {
  totalEarnings: number;
  monthEarnings: number;
  pendingEarnings: number;
  /** A fraction: 0.15 is 15 %. */
  commissionRate: number;
  customerCount: number;
  balance: number;
  monthlyTrend: SettlementMonth[];
}

export interface SettlementRecord {
  id: string | number;
  type: 'customer_fee' | 'agent_fee' | 'commission' | string;
  amount: number;
  status: 'paid' | 'pending' | 'failed' | string;
  description?: string | null;
  paidAt?: string | null;
  createdAt?: string;
}

export const agentApi = {
  statistics: (period?: Period) =>
    fetchApi.get<AgentStatistics>('/api/agent/statistics', { params: period ? { period } : undefined }),
  businessLines: async (): Promise<BusinessLine[]> => {
    const data = await fetchApi.get<{ lines?: BusinessLine[] } | null>('/api/dashboard-stats/agent/business-lines');
    return Array.isArray(data?.lines) ? data.lines : [];
  },
  usage: () => fetchApi.get<AgentUsage>('/api/agent/usage'),
  settlementOverview: () => fetchApi.get<SettlementOverview>('/api/agent/settlement/overview'),
  /** `sort`: a column the platform sorts by (createdAt, paidAt, amount, status, type). */
  settlementRecords: (params: PageQuery & { sort?: string; order?: 'ascend' | 'descend' }) =>
    fetchApi.get<Page<SettlementRecord>>('/api/agent/settlement/records', { params: { ...params } }),
};
