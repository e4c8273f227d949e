import { resolveMediaUrl } from '../config';
import type { KeyAnswer } from '../humans/apiKeys';
import { getAuthToken } from '../session';

// The keys page talks to the platform directly: the token is read at each call and every
// answer is handed back as its envelope, failures included. Only a transport failure throws.
async function call(method: string, path: string, body?: unknown): Promise<KeyAnswer> {
  const response = await fetch(resolveMediaUrl(path), {
    method,
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${getAuthToken() ?? ''}` },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  try {
    return (await response.json()) as KeyAnswer;
  } catch {
    return { success: false, message: `请求失败: ${response.status}` };
  }
}

export const aiKeysApi = {
  list: () => call('GET', '/api/ai-config/keys'),
  balance: (id: number) => call('GET', `/api/ai-config/keys/${id}/balance`),
  add: (body: { provider: string; apiKey: string; secretKey: string; isSecondary: boolean }) =>
    call('POST', '/api/ai-config/keys', body),
  remove: (id: number) => call('DELETE', `/api/ai-config/keys/${id}`),
  setPrimary: (id: number) => call('POST', `/api/ai-config/keys/${id}/set-primary`),
  setSecondary: (id: number) => call('POST', `/api/ai-config/keys/${id}/set-secondary`),
  test: (id: number) => call('POST', `/api/ai-config/keys/${id}/test`),
};
