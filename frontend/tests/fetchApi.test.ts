import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { LoopbackServer, closedPortOrigin, servePlatformFrom } from './loopbackServer';
import { ApiError, createFetchApi, fetchApi } from '@/lib/fetchApi';
import { AUTH_EXPIRED_EVENT, rearmSessionExpiry } from '@/lib/session';

const server = new LoopbackServer();

servePlatformFrom(server);

async function failure(p: Promise<unknown>): Promise<ApiError> {
  try {
    await p;
  } catch (e) {
    expect(e).toBeInstanceOf(ApiError);
    return e as ApiError;
  }
  throw new Error('expected the call to fail');
}

describe('fetchApi unwrapping of 2xx answers', () => {
  const cases: Array<[string, unknown, unknown]> = [
    ['bare data', { data: [1, 2] }, [1, 2]],
    ['data with pagination', { data: { list: [] }, pagination: { total: 0 } }, { list: [], pagination: { total: 0 } }],
    ['data beside other members', { data: { list: [3] }, total: 1 }, { list: [3], total: 1, pagination: undefined }],
    ['success true', { success: true, data: { id: 7 }, message: 'ok' }, { id: 7 }],
    ['code 0 accepted', { code: 0, data: 'zero' }, 'zero'],
    ['code 200', { code: 200, data: [] }, []],
    ['anything else whole', { list: [1], total: 1 }, { list: [1], total: 1 }],
    ['array body', [1, 2, 3], [1, 2, 3]],
  ];
  it.each(cases)('%s', async (_name, body, expected) => {
    server.on('GET /api/x', { body });
    await expect(fetchApi.get('/api/x')).resolves.toEqual(expected);
  });

  it.each([
    ['success false without code', { success: false }, 400, '操作失败', null],
    ['success false with code and data', { success: false, code: 422, message: '名称重复', data: { field: 'name' } }, 422, '名称重复', { field: 'name' }],
  ])('%s fails', async (_name, body, code, message, data) => {
    server.on('POST /api/x', { body });
    const err = await failure(fetchApi.post('/api/x', { a: 1 }));
    expect([err.code, err.message, err.data]).toEqual([code, message, data]);
  });
});

describe('fetchApi failures', () => {
  it.each([
    ['server text', 500, { message: '数据库不可用' }, undefined, '数据库不可用'],
    ['error object', 400, { error: { message: '参数错误' } }, undefined, '参数错误'],
    ['no JSON body', 502, undefined, '<html>bad gateway</html>', '请求失败: 502'],
    ['JSON without text', 404, { success: false }, undefined, '请求失败: 404'],
  ])('non-2xx: %s', async (_name, status, body, raw, message) => {
    server.on('GET /api/fail', { status, body, raw });
    const err = await failure(fetchApi.get('/api/fail'));
    expect([err.code, err.message]).toEqual([status, message]);
  });

  it('aborts an unanswered request with 408', async () => {
    server.on('GET /api/slow', { hang: true });
    const err = await failure(createFetchApi(150).get('/api/slow'));
    expect([err.code, err.message]).toEqual([408, '请求超时，请重试']);
  });

  it('reports a refused connection with code 0', async () => {
    globalThis.__LUMORA_TEST_PLATFORM_ORIGIN__ = await closedPortOrigin();
    try {
      const err = await failure(fetchApi.get('/api/x'));
      expect(err.code).toBe(0);
      expect(err.message).not.toBe('');
    } finally {
      globalThis.__LUMORA_TEST_PLATFORM_ORIGIN__ = server.origin;
    }
  });

  it('ends a signed-in session once on 401 and leaves a visitor alone', async () => {
    let events = 0;
    const count = () => events++;
    window.addEventListener(AUTH_EXPIRED_EVENT, count);
    server.on('GET /api/me', { status: 401, body: { message: '令牌已失效' } });

    const visitor = await failure(fetchApi.get('/api/me'));
    expect(visitor.message).toBe('令牌已失效');
    expect(events).toBe(0);

    localStorage.setItem('token', 't1');
    localStorage.setItem('user', JSON.stringify({ id: 3, role: 'customer' }));
    localStorage.setItem('viewing_role', 'customer');
    await Promise.allSettled([fetchApi.get('/api/me'), fetchApi.get('/api/me')]);
    window.removeEventListener(AUTH_EXPIRED_EVENT, count);
    expect(events).toBe(1);
    expect([localStorage.getItem('token'), localStorage.getItem('user'), localStorage.getItem('viewing_role')]).toEqual([null, null, null]);
  });
});

describe('fetchApi requests', () => {
  it('sends bearer token, user id and a query without empty members', async () => {
    localStorage.setItem('token', 'abc');
    localStorage.setItem('user', JSON.stringify({ id: 42, role: 'agent' }));
    server.on('GET /api/tickets', { body: { success: true, data: [] } });
    await fetchApi.get('/api/tickets', { params: { status: 'pending', page: 2, agentId: null, q: undefined, flag: false } });
    const req = server.seen.at(-1)!;
    expect(req.url).toBe('/api/tickets?status=pending&page=2&flag=false');
    expect(req.headers.authorization).toBe('Bearer abc');
    expect(req.headers['x-user-id']).toBe('42');
    expect(req.headers.accept).toBe('application/json');
  });

  it('sends no identity headers without a session', async () => {
    server.on('PUT /api/auth/me', ({ body }) => ({ body: { success: true, data: JSON.parse(body) } }));
    await expect(fetchApi.put('/api/auth/me', { name: '张三' })).resolves.toEqual({ name: '张三' });
    const req = server.seen.at(-1)!;
    expect(req.headers.authorization).toBeUndefined();
    expect(req.headers['x-user-id']).toBeUndefined();
  });
});
