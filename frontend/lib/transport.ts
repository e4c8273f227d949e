// The one way this client reaches the platform. It sends, attaches the session's bearer
// token and hands back every answer that arrived, whatever its status; the three client
// layers (apiClient, apiService, fetchApi) each judge answers by their own rules.
import { getAuthToken } from './session';

export const DEFAULT_TIMEOUT_MS = 30000;

export interface TransportRequest {
  method?: string;
  /** Joined to `baseURL` unless absolute. */
  url: string;
  baseURL?: string;
  params?: Record<string, unknown>;
  /** Plain values go as JSON; form data, blobs and text as they are. */
  data?: unknown;
  headers?: Record<string, string | undefined>;
  /** Milliseconds; 0 waits without limit. */
  timeout?: number;
  signal?: AbortSignal;
  onUploadProgress?: (event: { loaded: number; total?: number }) => void;
}

export interface TransportResponse {
  status: number;
  /** The body parsed as JSON when it is JSON, else its text ('' when empty). */
  data: unknown;
  text: string;
}

export interface Sent {
  response: TransportResponse;
  /** Whether the request carried a bearer token (expiry rules depend on it). */
  tokenSent: boolean;
}

/** A request without a usable answer: time-out (`ECONNABORTED`), network, abort, or a refused status. */
export class HttpError extends Error {
  readonly code: string;
  readonly config: TransportRequest;
  readonly response?: TransportResponse;

  constructor(message: string, code: string, config: TransportRequest, response?: TransportResponse) {
    super(message);
    this.name = 'HttpError';
    this.code = code;
    this.config = config;
    this.response = response;
  }
}

export function isHttpError(error: unknown): error is HttpError {
  return error instanceof HttpError;
}

export function isTimeout(error: unknown): boolean {
  return isHttpError(error) && error.code === 'ECONNABORTED';
}

export function isSuccessStatus(status: number): boolean {
  return status >= 200 && status < 300;
}

/** Query text without null or undefined members, "?" included when not empty. */
export function buildQuery(params?: Record<string, unknown>): string {
  if (!params) return '';
  const search = new URLSearchParams();
  for (const [key, value] of Object.entries(params)) {
    if (value === null || value === undefined) continue;
    search.append(key, String(value));
  }
  const text = search.toString();
  return text ? `?${text}` : '';
}

function address(config: TransportRequest): string {
  const absolute = /^([a-z][a-z\d+\-.]*:)?\/\//i.test(config.url);
  const base = !absolute && config.baseURL ? config.baseURL.replace(/\/+$/, '') + '/' + config.url.replace(/^\/+/, '') : config.url;
  const query = buildQuery(config.params);
  return query ? base + (base.includes('?') ? '&' + query.slice(1) : query) : base;
}

function body(data: unknown, headers: Record<string, string>): FormData | Blob | string | null {
  if (data === undefined || data === null) return null;
  if (typeof FormData !== 'undefined' && data instanceof FormData) return data;
  if (typeof Blob !== 'undefined' && data instanceof Blob) return data;
  if (typeof data === 'string') return data;
  if (!Object.keys(headers).some((h) => h.toLowerCase() === 'content-type')) headers['Content-Type'] = 'application/json';
  return JSON.stringify(data);
}

function parsed(text: string): unknown {
  if (text === '') return '';
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

interface Exchange {
  method: string;
  url: string;
  headers: Record<string, string>;
  payload: FormData | Blob | string | null;
  timeout: number;
  signal?: AbortSignal;
  onUploadProgress?: TransportRequest['onUploadProgress'];
}

// XMLHttpRequest rather than a library: it gives upload progress and time-outs, and keeps
// an HTTP library out of every page's first load. Every status counts as an answer.
function exchange(x: Exchange): Promise<{ status: number; text: string }> {
  return new Promise((resolve, reject) => {
    if (x.signal?.aborted) {
      reject(new Error('ERR_CANCELED'));
      return;
    }
    const xhr = new XMLHttpRequest();
    const onAbort = () => {
      reject(new Error('ERR_CANCELED'));
      xhr.abort();
    };
    const done = () => x.signal?.removeEventListener('abort', onAbort);
    xhr.open(x.method, x.url, true);
    xhr.timeout = x.timeout;
    if (!Object.keys(x.headers).some((h) => h.toLowerCase() === 'accept')) xhr.setRequestHeader('Accept', 'application/json, text/plain, */*');
    for (const [name, value] of Object.entries(x.headers)) xhr.setRequestHeader(name, value);
    xhr.onload = () => {
      done();
      resolve({ status: xhr.status, text: typeof xhr.responseText === 'string' ? xhr.responseText : '' });
    };
    xhr.ontimeout = () => {
      done();
      reject(new Error('ECONNABORTED'));
    };
    xhr.onerror = () => {
      done();
      reject(new Error('ERR_NETWORK'));
    };
    xhr.onabort = () => {
      done();
      reject(new Error('ERR_CANCELED'));
    };
    if (x.onUploadProgress && xhr.upload) {
      const report = x.onUploadProgress;
      xhr.upload.onprogress = (e) => report({ loaded: e.loaded, total: e.lengthComputable ? e.total : undefined });
    }
    x.signal?.addEventListener('abort', onAbort);
    xhr.send(x.payload);
  });
}

function failure(error: unknown, config: TransportRequest, timeout: number): HttpError {
  const code = error instanceof Error ? error.message : '';
  if (code === 'ERR_CANCELED') return new HttpError('canceled', 'ERR_CANCELED', config);
  if (code === 'ECONNABORTED') return new HttpError(`timeout of ${timeout}ms exceeded`, 'ECONNABORTED', config);
  return new HttpError('Network Error', 'ERR_NETWORK', config);
}

/** Sends one request; rejects only when no answer arrived, with an HttpError. */
export async function send(config: TransportRequest): Promise<Sent> {
  const token = getAuthToken();
  const headers: Record<string, string> = {};
  for (const [name, value] of Object.entries(config.headers ?? {})) {
    if (value !== undefined) headers[name] = value;
  }
  if (token) headers.Authorization = `Bearer ${token}`;
  const payload = body(config.data, headers);
  const timeout = config.timeout ?? DEFAULT_TIMEOUT_MS;

  try {
    const answer = await exchange({
      method: (config.method ?? 'GET').toUpperCase(),
      url: address(config),
      headers,
      payload,
      timeout,
      signal: config.signal,
      onUploadProgress: config.onUploadProgress,
    });
    return { response: { status: answer.status, data: parsed(answer.text), text: answer.text }, tokenSent: !!token };
  } catch (error) {
    throw failure(error, config, timeout);
  }
}

/** The failure for an answer whose status is not 2xx (callers read `response.status`). */
export function statusError(sent: Sent, config: TransportRequest): HttpError {
  const { status } = sent.response;
  return new HttpError(`Request failed with status code ${status}`, status >= 500 ? 'ERR_BAD_RESPONSE' : 'ERR_BAD_REQUEST', config, sent.response);
}
