import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import CustomerDrawer from '@/components/agent/customers/CustomerDrawer';
import { LoopbackServer, servePlatformFrom, type Reply } from './loopbackServer';

// jsdom has no media queries; antd's grid asks for them.
window.matchMedia ??= ((media: string) => ({
  matches: false,
  media,
  onchange: null,
  addListener: () => undefined,
  removeListener: () => undefined,
  addEventListener: () => undefined,
  removeEventListener: () => undefined,
  dispatchEvent: () => false,
})) as unknown as typeof window.matchMedia;

const server = new LoopbackServer();
servePlatformFrom(server);

const customer = { id: 7, phone: '13912345678', name: '开关客户', status: 'active', createdAt: '2026-12-01T08:00:00Z' };
const held = () => [
  { code: 'factory', name: 'AI创作工厂', description: 'AI图文、图片、视频创作', enabled: true },
  { code: 'leads', name: '智能获客', enabled: true },
];

describe('feature switches in the customer drawer', () => {
  afterEach(cleanup);

  it.each<[string, Reply, boolean, string]>([
    // The platform refuses: the drawer shows again what the customer really has.
    ['a refused switch', { status: 500, body: { success: false, message: '数据库忙' } }, true, '更新失败'],
    ['an accepted switch', { body: { success: true, data: [{ ...held()[0], enabled: false }, held()[1]] } }, false, '功能开关已更新'],
  ])('%s', async (_case, putReply, factoryOn, toastText) => {
    server.on('GET /api/agent/customers/7', { body: { success: true, data: { ...customer, plan: '年度会员', fee: 2980 } } });
    server.on('GET /api/agent/customers/7/features', { body: { success: true, data: held() } });
    server.on('PUT /api/agent/customers/7/features', putReply);

    render(<CustomerDrawer customer={customer} onClose={() => undefined} onChanged={() => undefined} />);
    const factory = await screen.findByRole('switch', { name: 'AI创作工厂' }, { timeout: 10_000 });
    await screen.findByText('¥2980.00', undefined, { timeout: 10_000 });
    expect(factory.getAttribute('aria-checked')).toBe('true');

    fireEvent.click(factory);
    await screen.findByText(toastText, undefined, { timeout: 10_000 });
    await waitFor(() => expect(screen.getByRole('switch', { name: 'AI创作工厂' }).getAttribute('aria-checked')).toBe(String(factoryOn)), { timeout: 10_000 });
    expect(screen.getByRole('switch', { name: '智能获客' }).getAttribute('aria-checked')).toBe('true');

    // The whole list goes out, with only the one change.
    const put = server.seen.find((r) => r.method === 'PUT');
    expect(JSON.parse(put!.body)).toEqual({ features: [{ ...held()[0], enabled: false }, held()[1]] });
  }, 60_000);
});
