// The one way this client reaches the platform. It sends, attaches the session's bearer
// token and hands back every answer that arrived, whatever its status; the three client
// layers (apiClient, apiService, fetchApi) each judge answers by their own rules.
import type { AxiosInstance } from 'axios';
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

// Every status counts as an answer, and bodies pass untouched both ways: the client layers
// judge statuses and the transport alone decides how bodies are encoded and read. axios joins
// the page at its first request, so it weighs on no page's first load.
let client: Promise<AxiosInstance> | null = null;
function http(): Promise<AxiosInstance> {
  client ??= import('axios').then(({ default: axios }) =>
    axios.create({
      validateStatus: () => true,
      transformRequest: [(data) => data],
      transformResponse: [(data) => data],
      responseType: 'text',
    }),
  );
  return client;
}

function failure(error: unknown, config: TransportRequest, timeout: number): HttpError {
  const code = (error as { code?: string } | undefined)?.code;
  if (code === 'ERR_CANCELED' || (error as Error | undefined)?.name === 'CanceledError') return new HttpError('canceled', 'ERR_CANCELED', config);
  if (code === 'ECONNABORTED' || code === 'ETIMEDOUT') return new HttpError(`timeout of ${timeout}ms exceeded`, 'ECONNABORTED', config);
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
    const answer = await (await http()).request<string>({
      method: (config.method ?? 'GET').toUpperCase(),
      url: address(config),
      data: payload ?? undefined,
      headers,
      timeout,
      signal: config.signal,
      onUploadProgress: config.onUploadProgress
        ? (e) => config.onUploadProgress?.({ loaded: e.loaded, total: e.total })
        : undefined,
    });
    const text = typeof answer.data === 'string' ? answer.data : '';
    return { response: { status: answer.status, data: parsed(text), text }, tokenSent: !!token };
  } catch (error) {
    throw failure(error, config, timeout);
  }
}

/** The failure for an answer whose status is not 2xx (callers read `response.status`). */
export function statusError(sent: Sent, config: TransportRequest): HttpError {
  const { status } = sent.response;
  return new HttpError(`Request failed with status code ${status}`, status >= 500 ? 'ERR_BAD_RESPONSE' : 'ERR_BAD_REQUEST', config, sent.response);
}
