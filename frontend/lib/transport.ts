// The one way this client reaches the platform. It sends, attaches the session's bearer
// token and hands back every answer that arrived, whatever its status; the three client
// layers (apiClient, apiService, fetchApi) each judge answers by their own rules.
import axios, { AxiosError, type AxiosRequestConfig, type AxiosResponse } from 'axios';
import { getAuthToken } from './session';

export const DEFAULT_TIMEOUT_MS = 30000;

export interface Sent {
  response: AxiosResponse;
  /** Whether the request carried a bearer token (expiry rules depend on it). */
  tokenSent: boolean;
}

const http = axios.create({ timeout: DEFAULT_TIMEOUT_MS, validateStatus: () => true });

/**
 * Sends one request. `url` is joined to `baseURL` unless absolute; plain objects go as JSON,
 * form data with the browser's multipart boundary. Rejects only when no answer arrived
 * (time-out, refused connection, abort), with axios's error.
 */
export async function send(config: AxiosRequestConfig): Promise<Sent> {
  const token = getAuthToken();
  const headers: Record<string, string> = { ...(config.headers as Record<string, string> | undefined) };
  if (token) headers.Authorization = `Bearer ${token}`;
  const response = await http.request({ ...config, headers });
  return { response, tokenSent: !!token };
}

export function isSuccessStatus(status: number): boolean {
  return status >= 200 && status < 300;
}

export function isTimeout(error: unknown): boolean {
  return axios.isAxiosError(error) && (error.code === 'ECONNABORTED' || error.code === 'ETIMEDOUT');
}

/** The axios-shaped failure for an answer whose status is not 2xx (pages read `response.status`). */
export function statusError(sent: Sent): AxiosError {
  const { response } = sent;
  return new AxiosError(
    `Request failed with status code ${response.status}`,
    response.status >= 500 ? AxiosError.ERR_BAD_RESPONSE : AxiosError.ERR_BAD_REQUEST,
    response.config,
    response.request,
    response,
  );
}

export { axios };
