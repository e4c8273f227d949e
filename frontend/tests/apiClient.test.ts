import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { waitFor } from '@testing-library/react';
// The module the toasts come from (loaded by lib/toast).
import message from 'antd/es/message';
import { LoopbackServer, servePlatformFrom } from './loopbackServer';
import apiClient from '@/lib/apiClient';
import { apiService } from '@/lib/apiService';
import { AUTH_EXPIRED_EVENT, rearmSessionExpiry } from '@/lib/session';

const server = new LoopbackServer();

servePlatformFrom(server);
afterEach(() => {
  message.destroy();
});

function toastTexts(): string[] {
  return Array.from(document.querySelectorAll('.ant-message-notice-content')).map((n) => n.textContent ?? '');
}

async function expectToast(text: string): Promise<void> {
  await waitFor(() => expect(toastTexts()).toContain(text));
}

/** Toasts shown so far: a sentinel toast shown afterwards appears behind any of them. */
async function toastsSoFar(): Promise<string[]> {
  message.info('sentinel');
  await waitFor(() => expect(toastTexts()).toContain('sentinel'));
  return toastTexts().filter((t) => t !== 'sentinel');
}

function signIn(token = 'tok'): void {
  localStorage.setItem('token', token);
  localStorage.setItem('user', JSON.stringify({ id: 1, role: 'customer' }));
  localStorage.setItem('viewing_role', 'customer');
}

describe('apiClient', () => {
  it.each([
    ['success true', { success: true, data: { a: 1 } }],
    ['code 200', { code: 200, data: [] }],
  ])('resolves to the whole body on %s', async (_name, body) => {
    server.on('GET /api/ok', { body });
    await expect(apiClient.get('/ok')).resolves.toEqual(body);
    expect(server.seen.at(-1)!.url).toBe('/api/ok');
  });

  it.each([
    ['code 0', { code: 0, data: 1 }, '请求失败'],
    ['success false with text', { success: false, message: '余额不足' }, '余额不足'],
  ])('treats a 2xx %s as a failure', async (_name, body, text) => {
    server.on('POST /api/op', { body });
    await expect(apiClient.post('/op', {})).rejects.toThrow(text);
    await expectToast(text);
  });

  it.each([
    [403, {}, '没有权限访问'],
    [404, {}, '请求的资源不存在'],
    [500, { message: '内部错误' }, '服务器错误'],
    [409, { message: '版本冲突' }, '版本冲突'],
    [418, {}, '网络错误'],
  ])('shows the text for HTTP %i', async (status, body, text) => {
    server.on('GET /api/e', { status, body });
    await expect(apiClient.get('/e')).rejects.toMatchObject({ response: { status } });
    await expectToast(text);
  });

  it.each([
    ['with a token', true, '没有权限访问'],
    ['without a token (signing in)', false, '账号已被冻结，请联系管理员'],
  ])('a 403 %s shows %s', async (_name, token, text) => {
    if (token) signIn('t');
    server.on('POST /api/login', { status: 403, body: { success: false, message: '账号已被冻结，请联系管理员' } });
    await expect(apiClient.post('/login', {})).rejects.toMatchObject({ response: { status: 403 } });
    await expectToast(text);
  });

  it('a 401 without a token changes nothing in the session store', async () => {
    localStorage.setItem('viewing_role', 'agent');
    server.on('GET /api/me', { status: 401, body: {} });
    await expect(apiClient.get('/me')).rejects.toBeTruthy();
    await expectToast('未登录，请先登录');
    expect(localStorage.getItem('viewing_role')).toBe('agent');
    expect(server.seen.at(-1)!.headers.authorization).toBeUndefined();
  });

  it('two simultaneous 401 answers end the session once', async () => {
    signIn('old');
    let events = 0;
    const count = () => events++;
    window.addEventListener(AUTH_EXPIRED_EVENT, count);
    server.on('GET /api/a', { status: 401, body: {} });
    server.on('GET /api/b', { status: 401, body: {} });
    await Promise.allSettled([apiClient.get('/a'), apiClient.get('/b')]);
    window.removeEventListener(AUTH_EXPIRED_EVENT, count);
    expect(events).toBe(1);
    expect(server.seen.map((r) => r.headers.authorization)).toEqual(['Bearer old', 'Bearer old']);
    expect([localStorage.getItem('token'), localStorage.getItem('user'), localStorage.getItem('viewing_role')]).toEqual([null, null, null]);
    await expectToast('登录已过期，请重新登录');
  });

  it('times out with its own message', async () => {
    server.on('GET /api/slow', { hang: true });
    await expect(apiClient.get('/slow', { timeout: 150 })).rejects.toMatchObject({ code: 'ECONNABORTED' });
    await expectToast('请求超时');
  });

  it('upload posts the file to the address as given', async () => {
    signIn('up');
    server.on('POST /api/upload', ({ headers, body }) => ({
      body: { success: true, data: { auth: headers.authorization, multipart: String(headers['content-type']).startsWith('multipart/form-data'), hasFile: body.includes('name="file"') } },
    }));
    const blob = new Blob(['hello'], { type: 'text/plain' });
    await expect(apiClient.upload(`${server.origin}/api/upload`, blob)).resolves.toEqual({ auth: 'Bearer up', multipart: true, hasFile: true });

    server.on('POST /api/upload', { status: 413, body: {} });
    await expect(apiClient.upload(`${server.origin}/api/upload`, blob)).rejects.toThrow('上传失败: 413');
    server.on('POST /api/upload', { body: { success: false } });
    await expect(apiClient.upload(`${server.origin}/api/upload`, blob)).rejects.toThrow('上传失败');
  });
});

describe('apiService', () => {
  it('resolves to data for any 2xx and fails with the server text', async () => {
    server.on('GET /api/jobs', { body: { code: 0, data: [{ id: 1 }] } });
    await expect(apiService.get('/jobs')).resolves.toEqual([{ id: 1 }]);
    server.on('POST /api/jobs', { status: 400, body: { msg: '职位名称不能为空' } });
    await expect(apiService.post('/jobs', {})).rejects.toThrow('职位名称不能为空');
    expect(await toastsSoFar()).toEqual([]);
  });

  it.each([
    [{ success: true, data: { id: 3, status: 'contacted' }, message: '候选人已流转至「已联系」' }, '候选人已流转至「已联系」'],
    [{ success: true, data: { id: 3, status: 'contacted' } }, ''],
  ])('putAnswered keeps the message beside the data of %j', async (body, message) => {
    server.on('PUT /api/candidates/3/status', { body });
    await expect(apiService.putAnswered('/candidates/3/status', { status: 'contacted' })).resolves.toEqual({
      data: { id: 3, status: 'contacted' },
      message,
    });
    server.on('PUT /api/candidates/4/status', { status: 409, body: { message: '候选人不能从「已入职」流转至「已联系」' } });
    await expect(apiService.putAnswered('/candidates/4/status', {})).rejects.toThrow('候选人不能从「已入职」流转至「已联系」');
  });

  it('ends the session on a 401 that carried a token', async () => {
    signIn('svc');
    let events = 0;
    const count = () => events++;
    window.addEventListener(AUTH_EXPIRED_EVENT, count);
    server.on('GET /api/jobs', { status: 401, body: { message: '令牌无效' } });
    await expect(apiService.get('/jobs')).rejects.toThrow('令牌无效');
    window.removeEventListener(AUTH_EXPIRED_EVENT, count);
    expect(events).toBe(1);
    expect(localStorage.getItem('token')).toBeNull();
  });
});
