import { describe, expect, it } from 'vitest';
import { areaAccess, type Area } from '@/lib/shell/access';
import { cut, isImportant, publishedAt, requester, startDate, waitingFigures, when } from '@/lib/bells/rules';

describe('area doors', () => {
  it.each<[Area, boolean, string | null, string]>([
    ['customer', true, null, 'wait'],
    ['customer', false, null, 'refuse:请先登录'],
    ['customer', false, 'agent', 'refuse:无权限访问→/agent/dashboard'],
    ['customer', false, 'customer', 'pass'],
    ['customer', false, 'admin', 'pass'],
    ['agent', true, 'agent', 'wait'],
    ['agent', false, null, 'redirect:/login'],
    ['agent', false, 'customer', 'redirect:/ 您没有权限访问代理商后台'],
    ['agent', false, 'admin', 'pass'],
    ['admin', false, null, 'refuse:无权限访问→/login'],
    ['admin', false, 'agent', 'refuse:无权限访问→/login'],
    ['admin', false, 'admin', 'pass'],
  ])('%s area, loading %s, role %s → %s', (area, loading, role, expected) => {
    const a = areaAccess(area, loading, role);
    const seen =
      a.kind === 'refuse'
        ? `refuse:${a.refusal.title}${a.refusal.to === '/login' && a.refusal.title === '请先登录' ? '' : `→${a.refusal.to}`}`
        : a.kind === 'redirect'
          ? `redirect:${a.to}${a.toast ? ` ${a.toast}` : ''}`
          : a.kind;
    expect(seen).toBe(expected);
  });
});

describe('bells', () => {
  it.each([
    ['short', 5, 'short'],
    ['exactly', 7, 'exactly'],
    ['一二三四五六', 4, '一二三四...'],
  ])('cut %j to %i → %j', (text, n, expected) => {
    expect(cut(text, n)).toBe(expected);
  });

  it('unreadable dates: when() keeps the text, startDate() and publishedAt() show nothing', () => {
    expect(when(undefined)).toBe('');
    expect(when('soon')).toBe('soon');
    expect(startDate('soon')).toBe('');
    expect(publishedAt('soon')).toBeNull();
    expect(publishedAt(undefined)).toBeNull();
    expect(startDate('2026-12-15T08:00:00Z')).toMatch(/^2026\/12\/15$/);
  });

  it('counts only pending and processing tickets, and prefers the server total', () => {
    const tickets = [
      { id: 1, status: 'pending' },
      { id: 2, status: 'processing' },
      { id: 3, status: 'closed' },
      { id: 4, status: 'pending' },
    ];
    expect(waitingFigures(tickets)).toMatchObject({ waiting: 3, pending: 2, processing: 1 });
    expect(waitingFigures(tickets).rows.map((t) => t.id)).toEqual([1, 2, 4]);
    expect(waitingFigures(tickets, 12).waiting).toBe(12);
  });

  it.each([
    [{ requesterName: 'A', customerName: 'B' }, 'A'],
    [{ requesterName: '', customerName: 'B', userName: 'C' }, 'B'],
    [{ userName: 'C' }, 'C'],
    [{}, '客户'],
  ])('requester of %j → %s', (names, expected) => {
    expect(requester({ id: 1, ...names })).toBe(expected);
  });

  it.each([
    [{ type: 'important' }, true],
    [{ important: true }, true],
    [{ type: 'info', important: false }, false],
  ])('important %j → %s', (n, expected) => {
    expect(isImportant(n)).toBe(expected);
  });
});
