// What the shells' bells and menus read. These go through the toasting and quiet clients the
// shells have always used, so failures are shown (or not) as before.
import apiClient from '../apiClient';
import { apiService } from '../apiService';
import { listOf } from '../lists';
import type { Id } from './page';

export interface Notice {
  id?: Id;
  title: string;
  content?: string;
  type?: string;
  important?: boolean;
  publishedAt?: string;
}

export interface WaitingTicket {
  id: Id;
  ticketNo?: string;
  title?: string;
  priority?: string;
  status?: string;
  requesterName?: string;
  customerName?: string;
  userName?: string;
  createdAt?: string;
}

export interface WaitingTickets {
  tickets: WaitingTicket[];
  /** The platform's count of waiting tickets when it gives one. */
  total?: number;
}

export interface Feature {
  code: string;
  enabled: boolean;
}

export type NoticeAudience = 'all' | 'agent';

export const bellsApi = {
  /** The latest five notices for an audience; an unreadable answer is an empty list. */
  notices: async (audience: NoticeAudience): Promise<Notice[]> => {
    const body = await apiClient.get<{ data?: unknown }>('/announcements', { params: { audience, limit: 5 } });
    return listOf<Notice>(body?.data, 'items', 'data');
  },
  waitingTickets: async (agentId: Id): Promise<WaitingTickets> => {
    const body = await apiClient.get<{ data?: unknown; pagination?: { total?: number } }>('/tickets', {
      params: { status: 'pending,processing', pageSize: 10, agentId },
    });
    const total = body?.pagination?.total;
    return { tickets: listOf<WaitingTicket>(body?.data, 'items', 'data'), total: typeof total === 'number' ? total : undefined };
  },
  /** Codes of the features the user has opened; null when the answer holds no list. */
  enabledFeatures: async (userId: Id): Promise<Set<string> | null> => {
    const data = await apiService.get<Feature[] | { list?: Feature[] }>('/features', { params: { userId } });
    const list = Array.isArray(data) ? data : data?.list;
    return Array.isArray(list) ? new Set(list.filter((f) => f.enabled === true).map((f) => f.code)) : null;
  },
};
