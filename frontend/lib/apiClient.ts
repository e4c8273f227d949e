import axios, {
  AxiosError,
  type AxiosInstance,
  type AxiosRequestConfig,
  type InternalAxiosRequestConfig,
} from 'axios';
import { getApiBase } from './config';
import { extractErrorMessage, type ApiEnvelope } from './errors';
import { expireSession, getAuthToken } from './session';
import { toast } from './toast';

type Body = ApiEnvelope<any>;

/** The axios instance, typed to resolve to the answer body rather than the response. */
export interface ApiClient extends Omit<AxiosInstance, 'get' | 'post' | 'put' | 'patch' | 'delete'> {
  get<T = Body>(url: string, config?: AxiosRequestConfig): Promise<T>;
  delete<T = Body>(url: string, config?: AxiosRequestConfig): Promise<T>;
  post<T = Body>(url: string, data?: unknown, config?: AxiosRequestConfig): Promise<T>;
  put<T = Body>(url: string, data?: unknown, config?: AxiosRequestConfig): Promise<T>;
  patch<T = Body>(url: string, data?: unknown, config?: AxiosRequestConfig): Promise<T>;
  upload<T = unknown>(url: string, file: Blob): Promise<T>;
}

function isSuccessBody(body: unknown): boolean {
  if (!body || typeof body !== 'object') return false;
  const b = body as ApiEnvelope;
  return b.success === true || b.code === 200;
}

function carriedAuthorization(config: InternalAxiosRequestConfig | undefined): boolean {
  if (!config?.headers) return false;
  const value = config.headers.get?.('Authorization') ?? (config.headers as Record<string, unknown>).Authorization;
  return typeof value === 'string' && value !== '';
}

function httpFailureText(error: AxiosError): string {
  const status = error.response?.status ?? 0;
  const serverText = extractErrorMessage(error.response?.data);
  switch (status) {
    case 401:
      return carriedAuthorization(error.config)
        ? serverText || '登录已过期，请重新登录'
        : serverText || '未登录，请先登录';
    case 403:
      return '没有权限访问';
    case 404:
      return '请求的资源不存在';
    case 500:
      return '服务器错误';
    default:
      return serverText || '网络错误';
  }
}

const instance = axios.create({
  timeout: 30000,
  headers: { 'Content-Type': 'application/json' },
});

instance.interceptors.request.use((config) => {
  config.baseURL = getApiBase();
  const token = getAuthToken();
  if (token) config.headers.set('Authorization', `Bearer ${token}`);
  return config;
});

instance.interceptors.response.use(
  (response) => {
    const body: unknown = response.data;
    if (isSuccessBody(body)) return body as never;
    const text = extractErrorMessage(body) || '请求失败';
    toast.error(text);
    return Promise.reject(new Error(text));
  },
  (error: unknown) => {
    if (!axios.isAxiosError(error)) {
      toast.error('未知错误');
      return Promise.reject(error);
    }
    if (error.response) {
      const status = error.response.status;
      const text = httpFailureText(error);
      if (status === 401 && carriedAuthorization(error.config)) {
        // Parallel 401 answers collapse into one toast; expireSession acts once.
        toast.error(text, 'session-expired');
        expireSession();
      } else {
        toast.error(text);
      }
    } else if (error.code === 'ECONNABORTED' || error.code === 'ETIMEDOUT') {
      toast.error('请求超时');
    } else if (error.message === 'Network Error') {
      toast.error('网络连接失败');
    } else {
      toast.error('未知错误');
    }
    return Promise.reject(error);
  },
);

async function upload<T = unknown>(url: string, file: Blob): Promise<T> {
  const form = new FormData();
  form.append('file', file);
  const headers: Record<string, string> = {};
  const token = getAuthToken();
  if (token) headers.Authorization = `Bearer ${token}`;
  // The address is used as given, not joined to the API base.
  const response = await fetch(url, { method: 'POST', body: form, headers });
  if (!response.ok) {
    if (response.status === 401) expireSession();
    throw new Error(`上传失败: ${response.status}`);
  }
  const body = (await response.json().catch(() => null)) as ApiEnvelope<T> | null;
  if (!body || (body.success !== true && body.code !== 200)) {
    throw new Error((body && body.message) || '上传失败');
  }
  return body.data as T;
}

const apiClient = Object.assign(instance, { upload }) as unknown as ApiClient;

export default apiClient;
