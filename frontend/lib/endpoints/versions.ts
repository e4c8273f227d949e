import { fetchApi, type QueryParams } from '../fetchApi';

type Record_ = Record<string, unknown>;
type Id = string | number;
const seg = (id: Id) => encodeURIComponent(String(id));

export interface Announcement {
  id?: number | string;
  title: string;
  content?: string;
  type?: string;
  priority?: string;
  important?: boolean;
  startTime?: string;
  publishedAt?: string;
}

export const versionsApi = {
  list: (params?: QueryParams) => fetchApi.get('/api/version/versions', { params }),
  create: (body: Record_) => fetchApi.post('/api/version/versions', body),
  update: (id: Id, body: Record_) => fetchApi.put(`/api/version/versions/${seg(id)}`, body),
  remove: (id: Id) => fetchApi.delete(`/api/version/versions/${seg(id)}`),
  latestAnnouncements: () => fetchApi.get<Announcement[] | { list?: Announcement[] }>('/api/version/announcements/latest'),
};
