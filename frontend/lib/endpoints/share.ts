// Referral sharing: the share board, forwarding codes, share records, and the user's referrals.
import { fetchApi } from '../fetchApi';
import { rowsOf, type Rows } from '../lists';
import { seg, type Id, type PageQuery } from './page';

export type SharePeriod = 'week' | 'month' | 'quarter';

export interface TrendPoint {
  label: string;
  views?: number;
  visitors?: number;
}

export interface TopLink {
  id?: Id;
  title: string;
  views?: number;
}

export interface DeviceShare {
  device: string;
  count?: number;
  percentage?: number;
}

/** The board's figures as the server sends them: any member may be absent. */
export interface ShareFigures {
  totalLinks?: number;
  totalViews?: number;
  uniqueVisitors?: number;
  conversionRate?: number;
  trend?: TrendPoint[];
  topLinks?: TopLink[];
  deviceBreakdown?: DeviceShare[];
}

/** A forwarding code: a short link to a published video and the QR picture of it. */
export interface ShareCode {
  id: Id;
  title?: string;
  platforms?: string[];
  videoUrl?: string;
  qrContent?: string;
  /** True when no public origin is set: the short link opens only on this computer. */
  publicOriginMissing?: boolean;
  qrCodeImage?: string;
  scanCount?: number;
  directReferrals?: number;
  createdAt?: string;
}

export interface NewShareCode {
  title: string;
  videoUrl: string;
  /** The one chosen platform. */
  platforms: string[];
}

/** One visit through a forwarding code, with its follow-up state. */
export interface ShareRecord {
  id: Id;
  scannerId?: string | null;
  qrCodeId?: string | null;
  ShareQrCode?: { id?: Id; title?: string } | null;
  status?: string | null;
  platform?: string | null;
  device?: string;
  scannedAt?: string | null;
  createdAt?: string | null;
  publishedAt?: string | null;
  updatedAt?: string | null;
}

export interface Referral {
  id: Id;
  referredUser: string;
  status: string;
  date: string;
}

export interface RecordQuery extends PageQuery {
  search?: string;
  status?: string;
  /** A visit time column (`lastVisit`, `firstVisit`); none keeps newest first. */
  sort?: string;
  order?: 'ascend' | 'descend';
}

interface ListOf<T> {
  list?: T[];
  total?: number;
}

/** The board answer may wrap the figures in `data` once more. */
type FiguresAnswer = ShareFigures & { data?: ShareFigures };

export const shareApi = {
  dashboard: async (period: SharePeriod): Promise<ShareFigures> => {
    const answer = await fetchApi.get<FiguresAnswer | null>('/api/share/dashboard', { params: { period } });
    return answer?.data ?? answer ?? {};
  },
  codes: async (): Promise<ShareCode[]> => (await fetchApi.get<ListOf<ShareCode> | null>('/api/share/codes'))?.list ?? [],
  createCode: (body: NewShareCode) => fetchApi.post<ShareCode>('/api/share/codes', body),
  deleteCode: (id: Id) => fetchApi.delete<null>(`/api/share/codes/${seg(id)}`),
  /** One page of the share records, filtered and sorted by the server. */
  records: async (q: RecordQuery): Promise<Rows<ShareRecord>> => {
    const params: Record<string, unknown> = { page: q.page, pageSize: q.pageSize };
    if (q.search) params.search = q.search;
    if (q.status) params.status = q.status;
    if (q.sort) {
      params.sort = q.sort;
      params.order = q.order ?? 'descend';
    }
    return rowsOf<ShareRecord>(await fetchApi.get<unknown>('/api/share/records', { params }));
  },
  setRecordStatus: (id: Id, status: string) => fetchApi.put<{ id: Id; status: string }>(`/api/share/records/${seg(id)}/status`, { status }),
};

export const referralApi = {
  /** A plain list, else the `list` member. */
  users: async (): Promise<Referral[]> => {
    const answer = await fetchApi.get<Referral[] | ListOf<Referral> | null>('/api/referral/users');
    if (Array.isArray(answer)) return answer;
    return answer?.list ?? [];
  },
};
