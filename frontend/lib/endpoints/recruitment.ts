// Jobs, the candidate pool and automatic searches (the quiet client: pages show their own texts).
import { apiService } from '../apiService';
import { listOf, rowsOf } from '../lists';
import { seg, type Id } from './page';

export type JobStatus = 'recruiting' | 'paused' | 'closed';

export interface Job {
  id: Id;
  title: string;
  /** Yuan. */
  salaryMin?: number | null;
  salaryMax?: number | null;
  education?: string;
  experience?: string;
  jobType?: string;
  description?: string;
  requirements?: string;
  benefits?: string;
  status: JobStatus | string;
  candidateCount?: number;
  createdAt: string;
}

export type JobFields = Pick<
  Job,
  'title' | 'salaryMin' | 'salaryMax' | 'education' | 'experience' | 'jobType' | 'description' | 'requirements' | 'benefits'
>;

export interface JobQuery {
  page: number;
  pageSize: number;
  status?: string;
}

export interface PipelineStats {
  totalJobs: number;
  activeJobs: number;
  totalCandidates: number;
  newCandidatesThisWeek: number;
  scheduledInterviews: number;
}

export interface Candidate {
  id: Id;
  name: string;
  RecruitmentPost?: { title?: string } | null;
  education?: string;
  experience?: string;
  platform?: string | null;
  source?: string;
  status: string;
  /** The stages the server allows this candidate to be moved to, in the order to offer them. */
  nextStages?: string[];
  /** Per cent. */
  matchScore?: number | null;
  sourceUrl?: string | null;
  phone?: string | null;
  email?: string | null;
  location?: string | null;
  skills?: string | string[] | null;
  resume?: string | null;
  notes?: string | null;
  lastContactedAt?: string | null;
  updatedAt?: string;
}

export interface CandidateQuery {
  page: number;
  pageSize: number;
  status?: string;
  jobId?: Id;
}

export interface ContactAnswer {
  success?: boolean;
  message?: string;
}

export interface SearchConfig {
  id: Id;
  /** Empty means every platform. */
  platform?: string | null;
  postId?: Id | null;
  keywords?: string | null;
  location?: string | null;
  education?: string | null;
  experienceMin?: number | null;
  experienceMax?: number | null;
  /** Thousands of yuan. */
  salaryMin?: number | null;
  /** Comma-separated. */
  skills?: string | null;
  autoContact?: boolean;
  contactTemplate?: string | null;
  status?: string;
  lastSearchedAt?: string | null;
  createdAt?: string;
}

export type SearchConfigFields = Omit<SearchConfig, 'id' | 'status' | 'lastSearchedAt' | 'createdAt'>;

export interface SearchResult {
  count: number;
  candidates: { name?: string; experience?: string }[];
}

/** Query members with a value (an empty filter is left out). */
function params(q: object): Record<string, unknown> {
  return Object.fromEntries(Object.entries(q).filter(([, v]) => v !== undefined && v !== null && v !== ''));
}

export const recruitmentApi = {
  jobs: async (q: JobQuery) => rowsOf<Job>(await apiService.get<unknown>('/recruitment/jobs', { params: params(q) }), 'jobs'),
  /** Every job's name, for the filters and the configuration dialog. */
  jobNames: async () => (await recruitmentApi.jobs({ page: 1, pageSize: 200 })).rows,
  job: (id: Id) => apiService.get<Job>(`/recruitment/jobs/${seg(id)}`),
  createJob: (fields: JobFields) => apiService.post<Job>('/recruitment/jobs', fields),
  updateJob: (id: Id, fields: JobFields) => apiService.put<Job>(`/recruitment/jobs/${seg(id)}`, fields),
  setJobStatus: (id: Id, status: JobStatus) => apiService.put<Job>(`/recruitment/jobs/${seg(id)}`, { status }),
  deleteJob: (id: Id) => apiService.delete<unknown>(`/recruitment/jobs/${seg(id)}`),
  pipeline: () => apiService.get<PipelineStats>('/recruitment/pipeline/stats'),

  candidates: async (q: CandidateQuery) =>
    rowsOf<Candidate>(await apiService.get<unknown>('/recruitment/candidates', { params: params(q) }), 'candidates'),
  contact: async (id: Id) =>
    (await apiService.post<ContactAnswer | null>(`/recruitment/candidates/${seg(id)}/contact`, { channel: 'platform' })) ?? {},
  /** The moved candidate and the server's message naming the new stage. */
  move: (id: Id, status: string) => apiService.putAnswered<Candidate>(`/recruitment/candidates/${seg(id)}/status`, { status }),

  configs: async () => listOf<SearchConfig>(await apiService.get<unknown>('/recruitment/search-config'), 'configs'),
  createConfig: (fields: SearchConfigFields) => apiService.post<SearchConfig>('/recruitment/search-config', fields),
  updateConfig: (id: Id, fields: SearchConfigFields) => apiService.put<SearchConfig>(`/recruitment/search-config/${seg(id)}`, fields),
  setAutoContact: (id: Id, autoContact: boolean) => apiService.put<SearchConfig>(`/recruitment/search-config/${seg(id)}`, { autoContact }),
  deleteConfig: (id: Id) => apiService.delete<unknown>(`/recruitment/search-config/${seg(id)}`),
  run: async (id: Id): Promise<SearchResult> => {
    const answer = await apiService.post<Partial<SearchResult> | null>(`/recruitment/search-config/${seg(id)}/run`);
    const candidates = Array.isArray(answer?.candidates) ? answer.candidates : [];
    return { count: typeof answer?.count === 'number' ? answer.count : candidates.length, candidates };
  },
};
