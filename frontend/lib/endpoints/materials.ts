import { fetchApi } from '../fetchApi';
import type { MaterialRecord } from '../workspace/materials';

type Id = string | number;
const seg = (id: Id) => encodeURIComponent(String(id));

export interface MaterialPage {
  list: MaterialRecord[];
  total: number;
}

export const materialsApi = {
  list: (params: { page: string; pageSize: string }) => fetchApi.get<MaterialPage>('/api/materials', { params }),
  markDownloaded: (id: Id, at: string = new Date().toISOString()) =>
    fetchApi.put(`/api/materials/${seg(id)}`, { downloadedAt: at }),
  remove: (id: Id) => fetchApi.delete(`/api/materials/${seg(id)}`),
};
