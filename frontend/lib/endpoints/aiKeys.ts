// The provider key endpoints.

import { resolveMediaUrl } from '../config';
import type { KeyAnswer } from '../apiKeys/rules';
import { send } from '../transport';

// The keys page reads every answer as its envelope, failures included; only a transport
// failure throws.
async function call(method: string, path: string, body?: unknown): Promise<KeyAnswer> {
  const { response } = await send({
    method,
    url: resolveMediaUrl(path),
    data: body,
    // No time limit: a key test waits on the provider.
    timeout: 0,
  });
  try {
    return JSON.parse(response.text) as KeyAnswer;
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
