import { describe, expect, it } from 'vitest';
import { LoopbackServer, servePlatformFrom } from './loopbackServer';
import { logsApi } from '@/lib/endpoints/adminSystem';
import { ApiError } from '@/lib/fetchApi';

const server = new LoopbackServer();
servePlatformFrom(server);

const row = { createdAt: '2026-12-15T10:00:00Z', action: '创建', userName: '管理员' };

describe('operation log list', () => {
  it.each([
    ['rows with their count', { success: true, data: { data: [row, row], total: 45, page: 2, pageSize: 20 } }, 2, 45],
    ['a page record', { success: true, data: { list: [row], total: 31 } }, 1, 31],
    ['a bare list', { success: true, data: [row] }, 1, 1],
  ])('%s', async (_case, body, rows, total) => {
    server.on('GET /api/admin/logs', { body });
    const page = await logsApi.list({ page: 2, pageSize: 20, keyword: '服务商', action: undefined });
    expect([page.list.length, page.total]).toEqual([rows, total]);
    expect(server.seen[0].url).toBe('/api/admin/logs?page=2&pageSize=20&keyword=%E6%9C%8D%E5%8A%A1%E5%95%86');
  });

  it.each([
    ['refused', 403, { success: false, message: '仅管理员可访问' }, 403, '仅管理员可访问'],
    ['envelope failure', 200, { success: false, message: '日期格式应为 YYYY-MM-DD' }, 400, '日期格式应为 YYYY-MM-DD'],
  ])('%s fails with the server text', async (_case, status, body, code, message) => {
    server.on('GET /api/admin/logs', { status, body });
    const err = await logsApi.list({ page: 1 }).catch((e: unknown) => e);
    expect(err).toBeInstanceOf(ApiError);
    expect([(err as ApiError).code, (err as ApiError).message]).toEqual([code, message]);
  });
});
