import { getPlatformOrigin } from './config';
import { extractErrorMessage, type ApiEnvelope } from './errors';
import { expireSession, getAuthToken, getUserInfo, removeAuthToken } from './session';

const TIMEOUT_MS = 30000;

/** Failure of a fetchApi call: HTTP status, 408 time-out, 0 network failure, or the envelope's code. */
export class ApiError extends Error {
  readonly code: number;
  readonly data: unknown;

  constructor(code: number, message: string, data: unknown = null) {
    super(message);
    this.name = 'ApiError';
    this.code = code;
    this.data = data;
  }
}

export type QueryParams = Record<string, unknown>;

export function buildQuery(params?: QueryParams): string {
  if (!params) return '';
  const search = new URLSearchParams();
  for (const [key, value] of Object.entries(params)) {
    if (value === null || value === undefined) continue;
    search.append(key, String(value));
  }
  const text = search.toString();
  return text ? `?${text}` : '';
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return !!value && typeof value === 'object' && !Array.isArray(value);
}

/** Turns a 2xx envelope into the payload the caller wants. */
export function unwrapBody(body: unknown): unknown {
  if (!isRecord(body)) return body;
  const env = body as ApiEnvelope;
  if (env.success === true) return env.data;
  if (env.success === false) {
    throw new ApiError(
      typeof env.code === 'number' ? env.code : 400,
      env.message || '操作失败',
      env.data === undefined ? null : env.data,
    );
  }
  if (env.code === 0 || env.code === 200) return env.data;
  if ('data' in env && !('success' in env) && !('code' in env)) {
    const keys = Object.keys(env);
    if (keys.length === 1) return env.data;
    const { data, ...rest } = env;
    return { ...(isRecord(data) ? data : {}), ...rest, pagination: env.pagination };
  }
  return body;
}

async function request<T>(method: string, path: string, body?: unknown): Promise<T> {
  const headers: Record<string, string> = {
    'Content-Type': 'application/json',
    Accept: 'application/json',
  };
  const token = getAuthToken();
  if (token) headers.Authorization = `Bearer ${token}`;
  const user = getUserInfo();
  if (user && user.id !== undefined && user.id !== null) headers['x-user-id'] = String(user.id);

  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), TIMEOUT_MS);
  let response: Response;
  try {
    response = await fetch(getPlatformOrigin() + path, {
      method,
      headers,
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: controller.signal,
    });
  } catch (err) {
    if (controller.signal.aborted) throw new ApiError(408, '请求超时，请重试');
    throw new ApiError(0, (err instanceof Error && err.message) || '网络请求失败');
  } finally {
    clearTimeout(timer);
  }

  const text = await response.text();
  let parsed: unknown;
  let isJson = true;
  try {
    parsed = text === '' ? null : JSON.parse(text);
  } catch {
    isJson = false;
  }

  if (!response.ok) {
    if (response.status === 401 && getAuthToken()) {
      removeAuthToken();
      expireSession();
    }
    const fallback = `请求失败: ${response.status}`;
    throw new ApiError(response.status, (isJson && extractErrorMessage(parsed)) || fallback);
  }
  // A 2xx answer that is not JSON is handed back as text.
  return (isJson ? unwrapBody(parsed) : text) as T;
}

export const fetchApi = {
  get<T = any>(path: string, options?: { params?: QueryParams }): Promise<T> {
    return request<T>('GET', path + buildQuery(options?.params));
  },
  post<T = any>(path: string, body?: unknown): Promise<T> {
    return request<T>('POST', path, body ?? {});
  },
  put<T = any>(path: string, body?: unknown): Promise<T> {
    return request<T>('PUT', path, body ?? {});
  },
  patch<T = any>(path: string, body?: unknown): Promise<T> {
    return request<T>('PATCH', path, body ?? {});
  },
  delete<T = any>(path: string): Promise<T> {
    return request<T>('DELETE', path);
  },
};

if (typeof window !== 'undefined') {
  console.log('[API] Base URL:', getPlatformOrigin());
}

export default fetchApi;
