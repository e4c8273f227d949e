// The endpoint modules' client: paths carry "/api" and are joined to the platform origin,
// answers are unwrapped from their envelope, failures are ApiError values with a code.
import { getPlatformOrigin } from './config';
import { extractErrorMessage, type ApiEnvelope } from './errors';
import { expireSession, getAuthToken, getUserInfo, removeAuthToken } from './session';
import { buildQuery, DEFAULT_TIMEOUT_MS, isSuccessStatus, isTimeout, send } from './transport';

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

export { buildQuery };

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

function parseJson(text: string): { isJson: boolean; parsed: unknown } {
  try {
    return { isJson: true, parsed: text === '' ? null : JSON.parse(text) };
  } catch {
    return { isJson: false, parsed: undefined };
  }
}

export interface RequestOptions {
  /** Ends the request when it fires (a stopped generation). */
  signal?: AbortSignal;
}

async function request<T>(timeoutMs: number, method: string, path: string, body?: unknown, options: RequestOptions = {}): Promise<T> {
  const headers: Record<string, string> = { Accept: 'application/json' };
  const user = getUserInfo();
  if (user && user.id !== undefined && user.id !== null) headers['x-user-id'] = String(user.id);

  let status: number;
  let text: string;
  try {
    const { response } = await send({
      method,
      url: getPlatformOrigin() + path,
      headers,
      data: body,
      timeout: timeoutMs,
      signal: options.signal,
    });
    // The answer is judged here: JSON when it parses, else handed back as text.
    status = response.status;
    text = response.text;
  } catch (err) {
    if (isTimeout(err)) throw new ApiError(408, '请求超时，请重试');
    throw new ApiError(0, (err instanceof Error && err.message) || '网络请求失败');
  }

  const { isJson, parsed } = parseJson(text);
  if (!isSuccessStatus(status)) {
    if (status === 401 && getAuthToken()) {
      removeAuthToken();
      expireSession();
    }
    throw new ApiError(status, (isJson && extractErrorMessage(parsed)) || `请求失败: ${status}`);
  }
  return (isJson ? unwrapBody(parsed) : text) as T;
}

export interface FetchApi {
  get<T = any>(path: string, options?: { params?: QueryParams } & RequestOptions): Promise<T>;
  post<T = any>(path: string, body?: unknown, options?: RequestOptions): Promise<T>;
  put<T = any>(path: string, body?: unknown): Promise<T>;
  patch<T = any>(path: string, body?: unknown): Promise<T>;
  delete<T = any>(path: string): Promise<T>;
}

/** Builds a client; the time limit is adjustable so tests need not wait 30 s. */
export function createFetchApi(timeoutMs = DEFAULT_TIMEOUT_MS): FetchApi {
  return {
    get: (path, options) => request(timeoutMs, 'GET', path + buildQuery(options?.params), undefined, options),
    post: (path, body, options) => request(timeoutMs, 'POST', path, body ?? {}, options),
    put: (path, body) => request(timeoutMs, 'PUT', path, body ?? {}),
    patch: (path, body) => request(timeoutMs, 'PATCH', path, body ?? {}),
    delete: (path) => request(timeoutMs, 'DELETE', path),
  };
}

export const fetchApi = createFetchApi();

if (typeof window !== 'undefined') {
  console.log('[API] Base URL:', getPlatformOrigin());
}

export default fetchApi;
