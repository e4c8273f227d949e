import axios, { type AxiosInstance, type AxiosRequestConfig } from 'axios';
import { getApiBase } from './config';
import { extractErrorMessage } from './errors';
import { expireSession, getAuthToken, TOKEN_KEY } from './session';

/** Resolves to the answer's `data` for any 2xx; shows no toasts (pages show their own). */
export class ApiService {
  private readonly http: AxiosInstance;

  constructor() {
    this.http = axios.create({ timeout: 30000, headers: { 'Content-Type': 'application/json' } });
    this.http.interceptors.request.use((config) => {
      config.baseURL = getApiBase();
      const token = getAuthToken();
      if (token) config.headers.set('Authorization', `Bearer ${token}`);
      return config;
    });
  }

  private async run<T>(config: AxiosRequestConfig): Promise<T> {
    try {
      const response = await this.http.request(config);
      return (response.data as { data?: T } | null)?.data as T;
    } catch (error) {
      let text = '';
      if (axios.isAxiosError(error)) {
        text = extractErrorMessage(error.response?.data) || error.message || '请求失败';
        const sentToken = !!error.config?.headers?.get?.('Authorization');
        if (error.response?.status === 401 && sentToken) {
          this.removeAuthToken();
          expireSession();
        }
      } else {
        text = (error instanceof Error && error.message) || '请求失败';
      }
      console.error('API Error:', text);
      throw new Error(text);
    }
  }

  get<T = any>(path: string, options?: AxiosRequestConfig): Promise<T> {
    return this.run<T>({ ...options, method: 'GET', url: path });
  }

  post<T = any>(path: string, body?: unknown, options?: AxiosRequestConfig): Promise<T> {
    return this.run<T>({ ...options, method: 'POST', url: path, data: body });
  }

  put<T = any>(path: string, body?: unknown, options?: AxiosRequestConfig): Promise<T> {
    return this.run<T>({ ...options, method: 'PUT', url: path, data: body });
  }

  delete<T = any>(path: string, options?: AxiosRequestConfig): Promise<T> {
    return this.run<T>({ ...options, method: 'DELETE', url: path });
  }

  upload<T = any>(path: string, file: Blob, onProgress?: (percent: number) => void): Promise<T> {
    const form = new FormData();
    form.append('file', file);
    return this.run<T>({
      method: 'POST',
      url: path,
      data: form,
      // Let the browser write the multipart boundary.
      headers: { 'Content-Type': undefined as unknown as string },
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
