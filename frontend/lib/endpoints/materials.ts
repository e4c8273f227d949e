// The material library endpoints.

import { fetchApi } from '../fetchApi';
import type { MaterialRecord } from '../materials/rules';
import { seg, type Id, type Page } from './page';

export type { MaterialRecord };
export type MaterialPage = Page<MaterialRecord>;

export const materialsApi = {
  list: (params: { page: string; pageSize: string }) => fetchApi.get<MaterialPage>('/api/materials', { params }),
  markDownloaded: (id: Id, at: string = new Date().toISOString()) =>
    fetchApi.put<MaterialRecord>(`/api/materials/${seg(id)}`, { downloadedAt: at }),
  remove: (id: Id) => fetchApi.delete<null>(`/api/materials/${seg(id)}`),
};
