import { describe, expect, it } from 'vitest';
import { sortRows, sortable, statePlace } from '@/lib/listSort';

type Row = { id: number; rate?: number; at?: string; state?: string };
const ROWS: Row[] = [
  { id: 1, rate: 0.3, at: '2026-01-02T00:00:00Z', state: 'frozen' },
  { id: 2, rate: 0.25, at: '2026-03-01T00:00:00Z', state: 'active' },
  { id: 3, at: '2025-12-31T23:00:00Z', state: 'gone' },
  { id: 4, rate: 0.3, at: '2026-02-01T00:00:00Z', state: 'active' },
];
const BY = {
  rate: (r: Row) => r.rate,
  at: (r: Row) => r.at,
  state: (r: Row) => statePlace(['active', 'frozen'])(r.state),
};

describe('sorting loaded rows', () => {
  it.each<[string, 'ascend' | 'descend', number[]]>([
    ['rate', 'ascend', [2, 1, 4, 3]],
    ['rate', 'descend', [1, 4, 2, 3]], // equal rates keep their order; the empty one stays last
    ['at', 'ascend', [3, 1, 4, 2]],
    ['at', 'descend', [2, 4, 1, 3]],
    ['state', 'ascend', [2, 4, 1, 3]], // by the vocabulary's order, unknown states after
    ['nope', 'ascend', [1, 2, 3, 4]], // a column the table does not sort leaves the rows
  ])('by %s %s', (field, order, ids) => {
    expect(sortRows(ROWS, { field, order }, BY).map((r) => r.id)).toEqual(ids);
  });

  it('numbers compare as numbers, not as text', () => {
    const rows = [{ id: 1, rate: 10 }, { id: 2, rate: 9 }];
    expect(sortRows(rows, { field: 'rate', order: 'ascend' }, BY).map((r) => r.id)).toEqual([2, 1]);
  });

  it('a column shows the current sort only when it is the sorted one', () => {
    expect(sortable('at', { field: 'at', order: 'ascend' }).sortOrder).toBe('ascend');
    expect(sortable('rate', { field: 'at', order: 'ascend' }).sortOrder).toBeNull();
  });
});
