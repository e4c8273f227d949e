// The quiet client: resolves to the answer's `data` for any 2xx and shows no toasts (pages show
// their own); a 401 to a request that carried a token ends the session.
import { getApiBase } from './config';
import { extractErrorMessage } from './errors';
import { expireSession, TOKEN_KEY } from './session';
import type { RequestOptions } from './apiClient';
import { isSuccessStatus, send, type TransportRequest } from './transport';

/** A 2xx answer with the server's own message, for pages that show what the server said. */
export interface Answered<T> {
  data: T;
  message: string;
}

export class ApiService {
  private async run<T>(config: TransportRequest): Promise<T> {
    return (await this.answered<T>(config)).data;
  }

  private async answered<T>(config: TransportRequest): Promise<Answered<T>> {
    let text = '';
    try {
      const { response, tokenSent } = await send({ ...config, baseURL: getApiBase() });
      if (isSuccessStatus(response.status)) {
        const body = response.data as { data?: T; message?: unknown } | null;
        return { data: body?.data as T, message: typeof body?.message === 'string' ? body.message : '' };
      }
      text = extractErrorMessage(response.data) || `Request failed with status code ${response.status}`;
      if (response.status === 401 && tokenSent) {
        this.removeAuthToken();
        expireSession();
      }
    } catch (error) {
      text = (error instanceof Error && error.message) || '请求失败';
    }
    console.error('API Error:', text);
    throw new Error(text);
  }

  get<T = any>(path: string, options?: RequestOptions): Promise<T> {
    return this.run<T>({ ...options, method: 'GET', url: path });
  }

  post<T = any>(path: string, body?: unknown, options?: RequestOptions): Promise<T> {
    return this.run<T>({ ...options, method: 'POST', url: path, data: body });
  }

  put<T = any>(path: string, body?: unknown, options?: RequestOptions): Promise<T> {
    return this.run<T>({ ...options, method: 'PUT', url: path, data: body });
  }

  /** As `put`, keeping the answer's message beside its data. */
  putAnswered<T = any>(path: string, body?: unknown, options?: RequestOptions): Promise<Answered<T>> {
    return this.answered<T>({ ...options, method: 'PUT', url: path, data: body });
  }

  delete<T = any>(path: string, options?: RequestOptions): Promise<T> {
    return this.run<T>({ ...options, method: 'DELETE', url: path });
  }

  upload<T = any>(path: string, file: Blob, onProgress?: (percent: number) => void): Promise<T> {
    const form = new FormData();
    form.append('file', file);
    return this.run<T>({
      method: 'POST',
      url: path,
      data: form,
      onUploadProgress: (event) => {
        if (onProgress && event.total) onProgress((event.loaded / event.total) * 100);
      },
    });
  }

  setAuthToken(token: string): void {
    if (typeof window !== 'undefined') window.localStorage.setItem(TOKEN_KEY, token);
  }

  removeAuthToken(): void {
    if (typeof window !== 'undefined') window.localStorage.removeItem(TOKEN_KEY);
  }
}

export const apiService = new ApiService();
export default apiService;
