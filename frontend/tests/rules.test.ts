import { afterEach, describe, expect, it } from 'vitest';
import { getApiBase, resolveMediaUrl } from '@/lib/config';
import { PHONE_PATTERN, guardLanding, signInLanding } from '@/lib/roles';
import { guardTarget, isPublicPath } from '@/lib/routes';
import {
  adminSelectedKey,
  adminSelection,
  agentSelection,
  customerSelection,
  openSubmenuKey,
  selectedMenuKey,
  type MenuSelection,
} from '@/lib/shellMenus';
import { tickerText } from '@/lib/announcements';
import { extractErrorMessage } from '@/lib/errors';
import { checkSocialAnswer } from '@/lib/endpoints/socialAccounts';
import type { UserInfo } from '@/lib/session';

afterEach(() => {
  globalThis.__LUMORA_TEST_PLATFORM_ORIGIN__ = undefined;
});

describe('resolveMediaUrl', () => {
  it.each([
    ['', ''],
    ['//cdn/x.png', '//cdn/x.png'],
    ['HTTPS://a/b', 'HTTPS://a/b'],
    ['http://a/b', 'http://a/b'],
    ['data:image/png;base64,AA', 'data:image/png;base64,AA'],
    ['DATA:text/plain,x', 'DATA:text/plain,x'],
    ['blob:abc', 'blob:abc'],
    ['/uploads/a.png', 'https://p.example/uploads/a.png'],
    ['/api/auth/password', 'https://p.example/api/auth/password'],
  ])('%j', (input, expected) => {
    globalThis.__LUMORA_TEST_PLATFORM_ORIGIN__ = 'https://p.example//';
    expect(resolveMediaUrl(input)).toBe(expected);
  });

  it('API base is same-origin /api for an empty origin', () => {
    globalThis.__LUMORA_TEST_PLATFORM_ORIGIN__ = '';
    expect(getApiBase()).toBe('/api');
    globalThis.__LUMORA_TEST_PLATFORM_ORIGIN__ = 'http://127.0.0.1:9/';
    expect(getApiBase()).toBe('http://127.0.0.1:9/api');
  });
});

describe('phone pattern', () => {
  it.each([
    ['13800000001', true],
    ['19912345678', true],
    ['12812345678', false],
    ['10812345678', false],
    ['1380000000', false],
    ['138000000012', false],
    ['23800000001', false],
    ['1380000000a', false],
  ])('%s → %s', (phone, ok) => {
    expect(PHONE_PATTERN.test(phone)).toBe(ok);
  });
});

describe('landing pages', () => {
  it.each([
    ['admin', '/admin/tenants', '/admin/dashboard'],
    ['agent', '/agent/dashboard', '/agent/dashboard'],
    ['customer', '/customer/dashboard', '/customer/dashboard'],
    ['something-else', '/customer/dashboard', '/customer/dashboard'],
  ])('%s', (role, afterSignIn, fromGuard) => {
    expect([signInLanding(role), guardLanding(role)]).toEqual([afterSignIn, fromGuard]);
  });
});

describe('route guard', () => {
  const admin: UserInfo = { id: 1, role: 'admin' };
  const agent: UserInfo = { id: 2, role: 'agent' };
  const customer: UserInfo = { id: 3, role: 'customer' };
  const viewingAgent: UserInfo = { id: 4, role: 'customer', targetRole: 'agent' };

  it.each<[string, string, UserInfo | null, string | null, string | null]>([
    ['visitor reads public pages', '/privacy/', null, null, null],
    ['visitor below a public path', '/help/faq', null, null, null],
    ['visitor on a look-alike path', '/helpdesk', null, null, '/login'],
    ['visitor on profile', '/profile/', null, null, '/login'],
    // Those who forgot their password cannot sign in first.
    ['visitor on password reset', '/auth/forgot-password/', null, null, null],
    ['signed-in user on password reset', '/auth/forgot-password', customer, 'customer', null],
    ['visitor elsewhere under /auth', '/auth/other', null, null, '/login'],
    ['signed-in user on login', '/login/', agent, 'agent', '/agent/dashboard'],
    ['signed-in user on register uses viewing role', '/register', viewingAgent, 'agent', '/agent/dashboard'],
    ['customer in admin area', '/admin/tenants', customer, 'customer', '/customer/dashboard'],
    ['agent in admin area', '/admin/dashboard/', agent, 'agent', '/agent/dashboard'],
    ['agent in customer area', '/customer/dashboard', agent, 'agent', '/login'],
    ['admin in customer area', '/customer/dashboard', admin, 'admin', null],
    ['admin in agent area', '/agent/dashboard', admin, 'admin', null],
    ['customer in agent area', '/agent/customers', customer, 'customer', '/customer/dashboard'],
    ['customer viewing as agent in agent area', '/agent/customers', viewingAgent, 'agent', null],
    ['admin on root', '/', admin, null, '/admin/dashboard'],
    ['customer on account pages', '/account/staff', customer, 'customer', null],
  ])('%s', (_name, path, user, viewing, expected) => {
    expect(guardTarget(path, user, viewing)).toBe(expected);
  });

  it('public paths match themselves and what lies below only', () => {
    expect(['/login', '/terms/', '/about/x', '/pricing'].every(isPublicPath)).toBe(true);
    expect(['/', '/loginx', '/customer/help', '/account'].some(isPublicPath)).toBe(false);
  });
});

describe('menu selection', () => {
  it.each([
    ['/customer/recruitment', 'recruitment-board', 'recruitment'],
    ['/customer/recruitment/auto', 'recruitment-auto', 'recruitment'],
    ['/customer/settings/security', 'settings-security', 'settings'],
    ['/customer/dashboard', 'dashboard', undefined],
    ['/customer/ai-chat', 'ai-chat', undefined],
    ['/customer/digital-human', 'digital-human', undefined],
    ['/customer/login-logs', undefined, undefined],
  ])('customer shell on %s', (path, selected, open) => {
    expect([selectedMenuKey(path), openSubmenuKey(path)]).toEqual([selected, open]);
  });

  it('administrator shell: exact, then prefix, then dashboard', () => {
    const routes = [
      { key: 'admin-dashboard', path: '/admin/dashboard' },
      { key: 'admin-tenants', path: '/admin/tenants' },
      { key: 'change-password', path: '/admin/settings/security' },
    ];
    expect(adminSelectedKey('/admin/tenants', routes, 'admin-dashboard')).toBe('admin-tenants');
    expect(adminSelectedKey('/admin/tenants/42', routes, 'admin-dashboard')).toBe('admin-tenants');
    expect(adminSelectedKey('/admin/unknown', routes, 'admin-dashboard')).toBe('admin-dashboard');
  });

  it.each<[string, string, (p: string) => MenuSelection, MenuSelection]>([
    ['agent', '/agent/tickets', agentSelection, { selected: 'agent-tickets', open: [] }],
    ['agent', '/agent/customers/7', agentSelection, { selected: 'agent-customers', open: [] }],
    ['agent', '/agent/unknown', agentSelection, { selected: undefined, open: [] }],
    ['administrator', '/admin/settings/security', adminSelection, { selected: 'change-password', open: ['settings'] }],
    ['administrator', '/admin/logs', adminSelection, { selected: 'admin-logs', open: [] }],
    ['administrator', '/admin/unknown', adminSelection, { selected: 'admin-dashboard', open: [] }],
    ['customer', '/customer/share/code', customerSelection, { selected: 'share-code', open: ['share'] }],
  ])('%s shell table on %s', (_role, path, select, expected) => {
    expect(select(path)).toEqual(expected);
  });
});

describe('announcement ticker text', () => {
  it('marks important and warning titles and repeats the line', () => {
    const text = tickerText([
      { title: '系统升级', type: 'important' },
      { title: '新功能上线', type: 'info' },
      { title: '维护窗口', type: 'warning' },
    ]);
    const once = '【重要】系统升级  ·  新功能上线  ·  【警告】维护窗口';
    expect(text).toBe(`${once}  ·  ${once}`);
    expect(tickerText([])).toBe('');
  });
});

describe('error texts', () => {
  it.each([
    [null, ''],
    ['plain', 'plain'],
    [{ error: '坏请求', message: 'm' }, '坏请求'],
    [{ message: '', error: { message: '对象错误' } }, '对象错误'],
    [{ msg: '旧字段' }, '旧字段'],
    [{ data: 1 }, ''],
  ])('extractErrorMessage(%j)', (body, text) => {
    expect(extractErrorMessage(body)).toBe(text);
  });

  it.each([
    [{ code: 0, data: [] }, null],
    [{ code: 200 }, null],
    [[1, 2], null],
    [{ code: 403, message: '账号受限', blockedReason: '频繁操作' }, '账号受限：频繁操作'],
    [{ code: 500, blockedReason: '风控拦截' }, '风控拦截'],
    [{ code: 1 }, '请求失败'],
  ])('social answer %j', (answer, failure) => {
    if (failure === null) expect(checkSocialAnswer(answer)).toBe(answer);
    else expect(() => checkSocialAnswer(answer)).toThrow(failure);
  });
});
