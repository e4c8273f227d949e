// The toasting client: resolves to the whole answer body when it reports success and shows
// one message for every failure; a 401 to a request that carried a token ends the session.
import { getApiBase } from './config';
import { extractErrorMessage, type ApiEnvelope } from './errors';
import { expireSession } from './session';
import { toast } from './toast';
import { isHttpError, isSuccessStatus, isTimeout, send, statusError, type Sent, type TransportRequest } from './transport';

/** Per-call options: query, time limit, headers, abort signal. */
export type RequestOptions = Omit<TransportRequest, 'url' | 'method' | 'data' | 'baseURL'>;

type Body = ApiEnvelope<any>;

/** Calls resolve to the answer body rather than the response. */
export interface ApiClient {
  get<T = Body>(url: string, config?: RequestOptions): Promise<T>;
  delete<T = Body>(url: string, config?: RequestOptions): Promise<T>;
  post<T = Body>(url: string, data?: unknown, config?: RequestOptions): Promise<T>;
  put<T = Body>(url: string, data?: unknown, config?: RequestOptions): Promise<T>;
  patch<T = Body>(url: string, data?: unknown, config?: RequestOptions): Promise<T>;
  upload<T = unknown>(url: string, file: Blob): Promise<T>;
}

function isSuccessBody(body: unknown): boolean {
  if (!body || typeof body !== 'object') return false;
  const b = body as ApiEnvelope;
  return b.success === true || b.code === 200;
}

function httpFailureText({ response, tokenSent }: Sent): string {
  const serverText = extractErrorMessage(response.data);
  switch (response.status) {
    case 401:
      return tokenSent ? serverText || '登录已过期，请重新登录' : serverText || '未登录，请先登录';
    case 403:
      // Without a token (signing in) the server's reason is the answer, e.g. a frozen account.
      return !tokenSent && serverText ? serverText : '没有权限访问';
    case 404:
      return '请求的资源不存在';
    case 500:
      return '服务器错误';
    default:
      return serverText || '网络错误';
  }
}

function unansweredText(error: unknown): string {
  if (!isHttpError(error)) return '未知错误';
  if (isTimeout(error)) return '请求超时';
  if (error.code === 'ERR_NETWORK') return '网络连接失败';
  return '未知错误';
}

async function call<T>(config: TransportRequest): Promise<T> {
  let sent: Sent;
  try {
    sent = await send({ ...config, baseURL: getApiBase() });
  } catch (error) {
    toast.error(unansweredText(error));
    throw error;
  }
  const { response, tokenSent } = sent;
  if (!isSuccessStatus(response.status)) {
    const text = httpFailureText(sent);
    if (response.status === 401 && tokenSent) {
      // Parallel 401 answers collapse into one toast; expireSession acts once.
      toast.error(text, 'session-expired');
      expireSession();
    } else {
      toast.error(text);
    }
    throw statusError(sent, config);
  }
  const body: unknown = response.data;
  if (isSuccessBody(body)) return body as T;
  const text = extractErrorMessage(body) || '请求失败';
  toast.error(text);
  throw new Error(text);
}

async function upload<T = unknown>(url: string, file: Blob): Promise<T> {
  const form = new FormData();
  form.append('file', file);
  // The address is used as given, not joined to the API base, and failures are not toasted.
  const { response } = await send({ method: 'POST', url, data: form });
  if (!isSuccessStatus(response.status)) {
    if (response.status === 401) expireSession();
    throw new Error(`上传失败: ${response.status}`);
  }
  const body = response.data as ApiEnvelope<T> | null;
  if (!body || typeof body !== 'object' || (body.success !== true && body.code !== 200)) {
    throw new Error((body && typeof body === 'object' && body.message) || '上传失败');
  }
  return body.data as T;
}

const apiClient: ApiClient = {
  get: (url, config) => call({ ...config, method: 'GET', url }),
  delete: (url, config) => call({ ...config, method: 'DELETE', url }),
  post: (url, data, config) => call({ ...config, method: 'POST', url, data }),
  put: (url, data, config) => call({ ...config, method: 'PUT', url, data }),
  patch: (url, data, config) => call({ ...config, method: 'PATCH', url, data }),
  upload,
};

export default apiClient;
