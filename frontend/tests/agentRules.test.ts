import { describe, expect, it } from 'vitest';
import {
  actionErrorText,
  dateTimeText,
  expiryText,
  feeText,
  isOverdue,
  metricValue,
  moneyText,
  newCustomersLine,
  normaliseStatistics,
  pendingTicketsLine,
  periodBadge,
  planState,
  rateText,
  responseAuthor,
  responseKind,
  searchTickets,
  switchFeature,
  trendBars,
  welcomeName,
  type AgentTicket,
} from '@/lib/agent/rules';
import { ApiError } from '@/lib/fetchApi';

const HOUR = 3_600_000;
const MINUTE = 60_000;
const now = Date.parse('2026-12-15T10:00:00Z');
const ago = (ms: number) => new Date(now - ms).toISOString();

describe('SLA mark', () => {
  it.each([
    ['high', 'processing', 4 * HOUR + MINUTE, true],
    ['high', 'processing', 4 * HOUR - MINUTE, false],
    ['high', 'pending', 4 * HOUR + MINUTE, true],
    ['medium', 'processing', 4 * HOUR + MINUTE, false],
    ['medium', 'processing', 8 * HOUR + MINUTE, true],
    ['low', 'pending', 23 * HOUR, false],
    ['low', 'pending', 24 * HOUR + MINUTE, true],
    ['urgent', 'pending', 24 * HOUR + MINUTE, true],
    ['high', 'resolved', 100 * HOUR, false],
    ['high', 'closed', 100 * HOUR, false],
  ])('%s ticket, %s, age %d ms → overdue %s', (priority, status, age, overdue) => {
    expect(isOverdue({ priority, status, createdAt: ago(age) }, now)).toBe(overdue);
  });

  it('an unreadable creation time is never overdue', () => {
    expect(isOverdue({ priority: 'high', status: 'pending', createdAt: 'soon' }, now)).toBe(false);
  });
});

describe('plan state', () => {
  it.each([
    ['expired yesterday', ago(24 * HOUR), 'expired'],
    ['expired a minute ago', ago(MINUTE), 'expired'],
    ['ends tomorrow', ago(-24 * HOUR), 'active'],
    ['no expiry', null, 'none'],
    ['unreadable expiry', 'never', 'none'],
  ])('%s → %s', (_case, expireAt, state) => {
    expect(planState(expireAt, now)).toBe(state);
  });

  it.each([
    [null, '未设置'],
    ['2027-03-01T00:00:00', '2027-03-01'],
  ])('expiry %j shows %s', (expireAt, text) => {
    expect(expiryText(expireAt)).toBe(text);
  });
});

describe('money', () => {
  it.each([
    [0, '—'],
    [null, '—'],
    [-5, '—'],
    [2980, '¥2980.00'],
    [99.5, '¥99.50'],
  ])('plan fee %j → %s', (fee, text) => {
    expect(feeText(fee)).toBe(text);
  });

  it.each([
    [0, '¥0.00'],
    [447, '¥447.00'],
    [12.345, '¥12.35'],
  ])('settlement amount %j → %s', (amount, text) => {
    expect(moneyText(amount)).toBe(text);
  });

  it.each([
    [0.15, '15%'],
    [0.125, '12.5%'],
    [0.3, '30%'],
    [0, '0%'],
    [null, '0%'],
  ])('commission rate %j → %s', (rate, text) => {
    expect(rateText(rate)).toBe(text);
  });

  it.each([
    [null, '—'],
    ['2026-12-01T08:05:00', '2026-12-01 08:05'],
  ])('paid at %j → %s', (t, text) => {
    expect(dateTimeText(t)).toBe(text);
  });
});

describe('workbench lines', () => {
  const stats = normaliseStatistics({
    totalCustomers: 6,
    newCustomersThisMonth: 2,
    pendingTickets: 3,
    periodNewCustomers: 1,
    periodNewTickets: 4,
  });

  it.each([
    ['all', null, '新增 2 个', ' 待处理工单 3'],
    ['today', '今日新增 1 客户 / 4 工单', '今日新增 1 个', ' 待处理工单 3（今日新增 4）'],
    ['week', '本周新增 1 客户 / 4 工单', '本周新增 1 个', ' 待处理工单 3（本周新增 4）'],
    ['month', '本月新增 1 客户 / 4 工单', '本月新增 1 个', ' 待处理工单 3（本月新增 4）'],
  ] as const)('period %s: badge, customers line, tickets line', (period, badge, customers, tickets) => {
    expect(periodBadge(period, stats)).toBe(badge);
    expect(newCustomersLine(period, stats)).toBe(customers);
    expect(pendingTicketsLine(period, stats)).toBe(tickets);
  });

  it('missing and unreadable figures are zeros', () => {
    expect(normaliseStatistics({ totalCustomers: 'x' as unknown as number })).toMatchObject({ totalCustomers: 0, pendingTickets: 0 });
    expect(normaliseStatistics(null).totalPublished).toBe(0);
  });

  it.each([
    [{ name: '王代理', phone: '13800000002' }, '王代理'],
    [{ name: '', phone: '13800000002' }, '13800000002'],
    [null, '代理商'],
  ])('greeting for %j → %s', (user, name) => {
    expect(welcomeName(user)).toBe(name);
  });

  it.each([
    [12.6, '13'],
    [3, '3'],
    ['7.2', '7'],
  ])('metric %j → %s', (v, text) => {
    expect(metricValue(v)).toBe(text);
  });
});

describe('operations', () => {
  it.each([
    ['coded failure', new ApiError(404, '客户不存在'), '[404] 客户不存在'],
    ['plain failure', new Error('网络请求失败'), '网络请求失败'],
    ['nothing said', new Error(''), '操作失败'],
    ['not an error', undefined, '操作失败'],
  ])('%s → %s', (_case, error, text) => {
    expect(actionErrorText(error)).toBe(text);
  });

  it('switching a feature changes only that one and keeps the rest of the list', () => {
    const list = [
      { code: 'factory', name: 'AI创作工厂', enabled: true },
      { code: 'leads', name: '智能获客', enabled: false },
    ];
    expect(switchFeature(list, 'factory', false)).toEqual([
      { code: 'factory', name: 'AI创作工厂', enabled: false },
      { code: 'leads', name: '智能获客', enabled: false },
    ]);
    expect(list[0].enabled).toBe(true);
  });
});

describe('ticket handling', () => {
  const rows = [
    { id: 1, ticketNo: 'TK20261215000001', title: 'Login Problem', user: { name: '张三', phone: '13911112222' } },
    { id: 2, ticketNo: 'TK20261215000002', title: '开通 AI 工厂', user: { name: null, phone: '13733334444' } },
  ] as unknown as AgentTicket[];

  it.each([
    ['', [1, 2]],
    ['login', [1]],
    ['000002', [2]],
    ['张三', [1]],
    ['1373333', [2]],
    ['nobody', []],
  ])('search %j → ids %j', (search, ids) => {
    expect(searchTickets(rows, search).map((t) => t.id)).toEqual(ids);
  });

  it.each([
    [{ isInternal: true, userRole: 'agent', userName: '' }, 'internal', '代理商'],
    [{ isInternal: false, userRole: 'agent', userName: '王代理' }, 'agent', '王代理'],
    [{ isInternal: false, userRole: 'user', userName: '' }, 'customer', '客户'],
  ])('response %j is %s by %s', (r, kind, author) => {
    expect(responseKind(r)).toBe(kind);
    expect(responseAuthor(r)).toBe(author);
  });
});

describe('settlement trend', () => {
  it('keeps the last six months, scaled to the largest', () => {
    const months = ['07', '08', '09', '10', '11', '12', '13'].map((m, i) => ({ month: `2026-${m}`, amount: i * 100 }));
    const bars = trendBars(months);
    expect(bars.map((b) => b.month)).toEqual(['2026-08', '2026-09', '2026-10', '2026-11', '2026-12', '2026-13']);
    expect(bars.map((b) => b.percent)).toEqual([17, 33, 50, 67, 83, 100]);
  });

  it('an empty or all-zero trend has no bar taller than zero', () => {
    expect(trendBars(null)).toEqual([]);
    expect(trendBars([{ month: '2026-12', amount: 0 }])[0].percent).toBe(0);
  });
});
