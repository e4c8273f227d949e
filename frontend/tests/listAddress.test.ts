import { describe, expect, it } from 'vitest';
import { listFromAddress, listToAddress, type ListPlace } from '@/lib/listAddress';

type F = { keyword: string; status?: string; min?: number };
const DEFAULTS: ListPlace<F> = { page: 1, pageSize: 10, filters: { keyword: '' }, sort: { field: 'createdAt', order: 'descend' } };

describe('list place in the address', () => {
  it.each<[string, string, Partial<ListPlace<F>>]>([
    ['nothing named: the defaults', '', {}],
    ['page, size and sort', '?page=3&size=50&sort=balance&order=ascend', { page: 3, pageSize: 50, sort: { field: 'balance', order: 'ascend' } }],
    ['filters, optional ones too', '?keyword=%E5%BC%A0&status=frozen', { filters: { keyword: '张', status: 'frozen' } }],
    ['a page that is no number keeps the first', '?page=abc', {}],
    ['page 0 and a negative size are refused', '?page=0&size=-5', {}],
    ['a page size past 200 is refused', '?size=100000', {}],
    ['an order other than ascend or descend drops the sort', '?sort=balance&order=sideways', {}],
    ['a sort field that is no plain name is refused', '?sort=1%3BDROP&order=ascend', {}],
    ['an entry to open is no filter', '?id=7', {}],
    ['a date range is never read from text', '?range=2026-01-01', {}],
    ['other lists\u2019 parameters are left alone', '?v.page=4&v.status=x', {}],
  ])('%s', (_name, search, expected) => {
    expect(listFromAddress(search, '', DEFAULTS)).toEqual({ ...DEFAULTS, ...expected });
  });

  it('keeps the defaults\u2019 own filters object when the address names none', () => {
    expect(listFromAddress('?page=2', '', DEFAULTS).filters).toBe(DEFAULTS.filters);
  });

  it('reads a prefixed list and a filter in its default\u2019s type', () => {
    const place = listFromAddress('?v.page=4&v.min=5&page=9', 'v.', { ...DEFAULTS, filters: { keyword: '', min: 0 } });
    expect([place.page, place.filters.min]).toEqual([4, 5]);
  });

  it.each<[string, string, ListPlace<F>, string]>([
    ['the defaults write nothing', '', DEFAULTS, ''],
    ['only what differs is written', '', { ...DEFAULTS, page: 2, filters: { keyword: 'a', status: 'active' } }, '?page=2&keyword=a&status=active'],
    ['a sort writes field and order', '', { ...DEFAULTS, sort: { field: 'balance', order: 'ascend' } }, '?sort=balance&order=ascend'],
    ['back at the defaults the parameters go', '?page=2&status=active&tab=x', { ...DEFAULTS, filters: { keyword: '', status: undefined } }, '?tab=x'],
    ['others\u2019 parameters stay', '?id=7', { ...DEFAULTS, page: 3 }, '?id=7&page=3'],
    ['a date range or another object stays out', '', { ...DEFAULTS, filters: { keyword: '', range: [{ d: 1 }, { d: 2 }] } as F }, ''],
  ])('%s', (_name, search, place, written) => {
    expect(listToAddress(search, '', place, DEFAULTS)).toBe(written);
  });

  it('what it writes it reads back', () => {
    const place: ListPlace<F> = { page: 5, pageSize: 20, filters: { keyword: '张 三&x', status: 'frozen' }, sort: { field: 'createdAt', order: 'ascend' } };
    expect(listFromAddress(listToAddress('', '', place, DEFAULTS), '', DEFAULTS)).toEqual(place);
  });

  it('a single-value filter (a tab) is one parameter', () => {
    const tabs: ListPlace<string> = { page: 1, pageSize: 10, filters: 'all', sort: DEFAULTS.sort };
    expect(listToAddress('', '', { ...tabs, filters: 'unread' }, tabs)).toBe('?filter=unread');
    expect(listFromAddress('?filter=unread', '', tabs).filters).toBe('unread');
  });
});
