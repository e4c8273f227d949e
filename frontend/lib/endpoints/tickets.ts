// The ticket endpoints and their records.

import { fetchApi } from '../fetchApi';
import type { VocabularyEntry } from '../vocabulary';
import { seg, type Id, type Page, type PageQuery } from './page';

export interface TicketResponse {
  id: Id;
  userName: string;
  userRole: string;
  content: string;
  createdAt: string;
  isInternal?: boolean;
}

export interface Ticket {
  id: Id;
  ticketNo: string;
  title: string;
  content: string;
  category: string;
  priority: string;
  status: string;
  createdAt: string;
  updatedAt?: string;
  userId?: Id;
  agentId?: Id | null;
  /** The agent of the ticket's customer; none for the platform's direct customers. */
  agentName?: string | null;
  responses?: TicketResponse[];
}

export interface TicketQuery extends PageQuery {
  userId?: Id;
  agentId?: Id;
  /** One state or several joined by commas. */
  status?: string;
  category?: string;
  priority?: string;
  keyword?: string;
  /** A column the platform sorts by (createdAt, priority by rank, status), and its direction. */
  sort?: string;
  order?: 'ascend' | 'descend';
}

export interface NewTicket {
  userId?: string;
  title: string;
  content: string;
  category: string;
  priority: string;
}

export interface TicketReply {
  userId: string;
  userName: string;
  userRole: string;
  content: string;
  isInternal?: boolean;
}

export interface TicketStateChange {
  status: string;
  /** Who takes the ticket when it moves to processing. */
  assigneeId?: number;
  assigneeName?: string;
}

/** Create and reply answers say `success` inside their payload. */
export type Confirmed<T> = T & { success?: boolean };

export type TicketSummary = Record<string, number> & { total: number };

export const ticketsApi = {
  list: (params?: TicketQuery) => fetchApi.get<Page<Ticket>>('/api/tickets', { params: { ...params } }),
  detail: (id: Id) => fetchApi.get<Ticket>(`/api/tickets/${seg(id)}`),
  create: (body: NewTicket) => fetchApi.post<Confirmed<Ticket>>('/api/tickets', body),
  reply: (id: Id, body: TicketReply) => fetchApi.post<Confirmed<TicketResponse>>(`/api/tickets/${seg(id)}/responses`, body),
  setState: (id: Id, body: TicketStateChange) => fetchApi.put<Ticket>(`/api/tickets/${seg(id)}/status`, body),
  summary: (agentId?: Id) => fetchApi.get<TicketSummary>('/api/tickets/stats/summary', { params: { agentId } }),
};

export type { VocabularyEntry };

export const CUSTOMER_CATEGORIES: VocabularyEntry[] = [
  { value: 'recruitment', label: '招聘助手', description: '职位发布、简历筛选、面试管理、智能沟通' },
  { value: 'acquisition', label: '智能获客', description: '获客任务、获客看板、数据统计' },
  { value: 'media', label: 'AI创作工厂', description: 'AI图文、图片、视频创作' },
  { value: 'digital_human', label: '数字人', description: '数字人视频、口型同步' },
  { value: 'customer_service', label: '智能客服', description: '客服机器人、常见问题、自动回复' },
  { value: 'knowledge', label: '知识库', description: '知识库管理、智能问答' },
  { value: 'material', label: '物料管理', description: '企业物料、图片视频素材' },
  { value: 'referral', label: '推荐分享', description: '推荐奖励、佣金结算' },
  { value: 'api_access', label: 'API接入', description: 'API Key管理、服务商配置' },
  { value: 'complaint', label: '投诉建议', description: '产品或服务投诉、功能建议' },
  { value: 'other', label: '其他问题', description: '其他问题或咨询' },
];

const byValue = (value: string) => CUSTOMER_CATEGORIES.find((c) => c.value === value) as VocabularyEntry;

export const REQUEST_CATEGORIES: VocabularyEntry[] = [
  { value: 'subscription', label: '套餐订阅', description: '套餐开通、续费、升级申请' },
  byValue('media'),
  byValue('customer_service'),
  byValue('acquisition'),
  byValue('referral'),
];

export const TICKET_PRIORITIES: VocabularyEntry[] = [
  { value: 'low', label: '低', color: 'green' },
  { value: 'medium', label: '中', color: 'orange' },
  { value: 'high', label: '高', color: 'red' },
];

export const TICKET_STATES: VocabularyEntry[] = [
  { value: 'pending', label: '待处理', color: 'blue' },
  { value: 'processing', label: '处理中', color: 'orange' },
  { value: 'resolved', label: '已解决', color: 'green' },
  { value: 'closed', label: '已关闭', color: 'default' },
  { value: 'rejected', label: '已驳回', color: 'red' },
];
