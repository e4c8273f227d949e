// The announcement, app version and release endpoints.

import { fetchApi } from '../fetchApi';
import { seg, type Id, type Page, type PageQuery } from './page';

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

export interface AppRelease {
  id: Id;
  platform: string;
  versionName: string;
  versionCode: number;
  downloadUrl: string;
  updateContent: string;
  forceUpdate: boolean;
  status: string;
  size: string;
  createdAt: string;
  updatedAt: string;
}

export type AppReleaseInput = Partial<Omit<AppRelease, 'id' | 'createdAt' | 'updatedAt'>>;

export interface AppReleaseQuery extends PageQuery {
  platform?: string;
  status?: string;
  /** A column the platform sorts by (createdAt, versionCode, status), and its direction. */
  sort?: string;
  order?: 'ascend' | 'descend';
}

export const versionsApi = {
  list: (params?: AppReleaseQuery) => fetchApi.get<Page<AppRelease>>('/api/version/versions', { params: { ...params } }),
  create: (body: AppReleaseInput) => fetchApi.post<AppRelease>('/api/version/versions', body),
  update: (id: Id, body: AppReleaseInput) => fetchApi.put<AppRelease>(`/api/version/versions/${seg(id)}`, body),
  remove: (id: Id) => fetchApi.delete<null>(`/api/version/versions/${seg(id)}`),
  latestAnnouncements: () => fetchApi.get<Announcement[] | { list?: Announcement[] }>('/api/version/announcements/latest'),
};
