// The acquisition board, leads and acquisition tasks (the quiet client: pages show their own texts).
import { apiService } from '../apiService';
import { rowsOf } from '../lists';
import { seg, type Id } from './page';

export type Period = 'week' | 'month' | 'quarter';

export interface Board {
  totalLeads: number;
  newLeads: number;
  conversionRate: number;
  totalTasks: number;
  convertedLeads: number;
  trend: { label: string; leads: number; conversions: number }[];
  channelBreakdown: { channel: string; count: number }[];
  aiScoreDist: { range: string; count: number }[];
}

export interface Lead {
  id: Id;
  name: string;
  phone?: string;
  email?: string;
  source?: string;
  status: string;
  aiScore?: number;
  aiQuality?: string;
  task?: { title?: string } | null;
  notes?: string;
  createdAt: string;
  /** In the detail only. */
  followups?: (FollowUp & { id?: Id; createdAt?: string })[];
}

export interface LeadQuery {
  page: number;
  pageSize: number;
  search?: string;
  status?: string;
}

export type LeadFields = Pick<Lead, 'name' | 'phone' | 'email' | 'status' | 'notes'>;

export interface FollowUp {
  content: string;
  nextDate?: string;
}

export interface AcquisitionTask {
  id: Id;
  title: string;
  channel: string;
  targetCount: number;
  actualCount?: number;
  status: string;
  createdAt: string;
  /** Minutes between two leads of a running task (the server's collection interval). */
  collectMinutes?: number;
}

export type AcquisitionTaskFields = Pick<AcquisitionTask, 'title' | 'channel' | 'targetCount'>;

export const acquisitionApi = {
  board: (period: Period) => apiService.get<Board>('/acquisition/dashboard', { params: { period } }),
  leads: async (q: LeadQuery) => {
    const params: Record<string, unknown> = { page: q.page, pageSize: q.pageSize };
    if (q.search) params.search = q.search;
    if (q.status) params.status = q.status;
    return rowsOf<Lead>(await apiService.get<unknown>('/acquisition/leads', { params }), 'leads');
  },
  lead: (id: Id) => apiService.get<Lead>(`/acquisition/leads/${seg(id)}`),
  updateLead: (id: Id, fields: LeadFields) => apiService.put<unknown>(`/acquisition/leads/${seg(id)}`, fields),
  deleteLead: (id: Id) => apiService.delete<unknown>(`/acquisition/leads/${seg(id)}`),
  addFollowUp: (id: Id, followUp: FollowUp) => apiService.post<unknown>(`/acquisition/leads/${seg(id)}/followups`, followUp),

  tasks: async (page: number, pageSize = 10) =>
    rowsOf<AcquisitionTask>(await apiService.get<unknown>('/acquisition/tasks', { params: { page, pageSize } }), 'tasks'),
  createTask: (fields: AcquisitionTaskFields) => apiService.post<unknown>('/acquisition/tasks', fields),
  updateTask: (id: Id, fields: AcquisitionTaskFields) => apiService.put<unknown>(`/acquisition/tasks/${seg(id)}`, fields),
  startTask: (id: Id) => apiService.put<unknown>(`/acquisition/tasks/${seg(id)}/start`),
  pauseTask: (id: Id) => apiService.put<unknown>(`/acquisition/tasks/${seg(id)}/pause`),
  deleteTask: (id: Id) => apiService.delete<unknown>(`/acquisition/tasks/${seg(id)}`),
};
