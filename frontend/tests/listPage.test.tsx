import { beforeEach, describe, expect, it } from 'vitest';
import { act, renderHook, waitFor } from '@testing-library/react';
import { useListPage, type ListAnswer, type ListQuery, type QueryPart } from '@/lib/useListPage';

type Filters = { q: string };
type Row = { id: number };

/** A loader whose answers the test releases one by one, in any order. */
function gatedLoader() {
  const calls: Array<{ query: ListQuery<Filters>; release: (rows: Row[], total?: number) => void }> = [];
  const load = (query: ListQuery<Filters>) =>
    new Promise<ListAnswer<Row>>((resolve) => {
      calls.push({ query, release: (rows, total) => resolve({ rows, total }) });
    });
  return { calls, load };
}

function setup(reloadOn?: QueryPart[]) {
  const gate = gatedLoader();
  const hook = renderHook(() =>
    useListPage<Row, Filters>({
      load: gate.load,
      filters: { q: '' },
      sort: { field: 'createdAt', order: 'descend' },
      pageSize: 20,
      reloadOn,
      view: (rows, q) => rows.filter((r) => !q.filters.q || String(r.id).includes(q.filters.q)),
    }),
  );
  return { ...gate, hook };
}

const sorter = (columnKey?: string, order?: 'ascend' | 'descend') => ({ columnKey, order }) as never;

// The hook keeps its place in the address; each case starts from a bare one.
beforeEach(() => window.history.replaceState(null, '', '/list'));

describe('list page hook', () => {
  it('starts where the address says and writes its changes back there', async () => {
    window.history.replaceState(null, '', '/list?page=3&q=7&sort=priority&order=ascend');
    const restored: Filters[] = [];
    const gate = gatedLoader();
    const hook = renderHook(() =>
      useListPage<Row, Filters>({
        load: gate.load,
        filters: { q: '' },
        sort: { field: 'createdAt', order: 'descend' },
        pageSize: 20,
        onRestore: (f) => restored.push(f),
      }),
    );
    await waitFor(() => expect(gate.calls).toHaveLength(1));
    const { page, filters, sort } = gate.calls[0].query;
    expect([page, filters, sort, restored]).toEqual([3, { q: '7' }, { field: 'priority', order: 'ascend' }, [{ q: '7' }]]);
    act(() => hook.result.current.table.onChange({ current: 5, pageSize: 20 }, {}, sorter('priority', 'ascend')));
    await waitFor(() => expect(window.location.search).toBe('?page=5&q=7&sort=priority&order=ascend'));
    act(() => hook.result.current.setFilters({ q: '' }));
    await waitFor(() => expect(window.location.search).toBe('?sort=priority&order=ascend'));
  });

  it('a list kept out of the address neither reads nor writes it', async () => {
    window.history.replaceState(null, '', '/list?page=3');
    const gate = gatedLoader();
    const hook = renderHook(() => useListPage<Row, Filters>({ load: gate.load, filters: { q: '' }, sort: { field: 'id', order: 'ascend' }, address: false }));
    await waitFor(() => expect(gate.calls).toHaveLength(1));
    expect(gate.calls[0].query.page).toBe(1);
    act(() => hook.result.current.setFilters({ q: '9' }));
    await waitFor(() => expect(gate.calls).toHaveLength(2));
    expect(window.location.search).toBe('?page=3');
  });

  it.each<[string, QueryPart[] | undefined, (h: ReturnType<typeof setup>['hook']) => void, number]>([
    ['a page change reloads when the server pages', ['page'], (h) => h.result.current.table.onChange({ current: 2, pageSize: 20 }, {}, sorter()), 2],
    ['a filter change does not reload when only pages are asked', ['page'], (h) => h.result.current.setFilters({ q: '1' }), 1],
    ['a sort change reloads when the server sorts', ['sort'], (h) => h.result.current.table.onChange({ current: 1, pageSize: 20 }, {}, sorter('priority', 'ascend')), 2],
    ['a filter change reloads by default', undefined, (h) => h.result.current.setFilters({ q: '1' }), 2],
    ['"查询" asks again with unchanged filters', ['filters'], (h) => h.result.current.applyFilters({ q: '' }), 2],
    ['nothing but reload asks again when no part is named', [], (h) => h.result.current.reload(), 2],
  ])('%s', async (_name, reloadOn, change, loads) => {
    const { calls, hook } = setup(reloadOn);
    await waitFor(() => expect(calls).toHaveLength(1));
    await act(async () => calls[0].release([{ id: 1 }]));
    act(() => change(hook));
    await act(async () => undefined);
    expect(calls).toHaveLength(loads);
  });

  it('sends the new page and keeps the answer total for the table', async () => {
    const { calls, hook } = setup(['page']);
    await waitFor(() => expect(calls).toHaveLength(1));
    act(() => hook.result.current.table.onChange({ current: 3, pageSize: 50 }, {}, sorter()));
    await waitFor(() => expect(calls).toHaveLength(2));
    expect([calls[1].query.page, calls[1].query.pageSize]).toEqual([3, 50]);
    await act(async () => calls[1].release([{ id: 9 }], 120));
    expect(hook.result.current.table.pagination).toMatchObject({ current: 3, pageSize: 50, total: 120 });
  });

  it.each<[string, (h: ReturnType<typeof setup>['hook']) => void]>([
    ['a changed filter', (h) => h.result.current.setFilters({ q: '7' })],
    ['"查询"', (h) => h.result.current.applyFilters({ q: '7' })],
  ])('%s on a later page asks for the first page of the new rows', async (_name, change) => {
    const { calls, hook } = setup();
    await waitFor(() => expect(calls).toHaveLength(1));
    act(() => hook.result.current.table.onChange({ current: 4, pageSize: 20 }, {}, sorter()));
    await waitFor(() => expect(calls).toHaveLength(2));
    await act(async () => calls[1].release([{ id: 61 }], 80));
    act(() => change(hook));
    await waitFor(() => expect(calls).toHaveLength(3));
    expect([calls[2].query.page, calls[2].query.filters]).toEqual([1, { q: '7' }]);
    await act(async () => calls[2].release([{ id: 7 }], 1));
    expect(hook.result.current.table.pagination).toMatchObject({ current: 1, total: 1 });
  });

  it('an earlier answer arriving late does not replace the later one', async () => {
    const { calls, hook } = setup(['page']);
    await waitFor(() => expect(calls).toHaveLength(1));
    act(() => hook.result.current.table.onChange({ current: 2, pageSize: 20 }, {}, sorter()));
    await waitFor(() => expect(calls).toHaveLength(2));
    await act(async () => calls[1].release([{ id: 2 }]));
    await act(async () => calls[0].release([{ id: 1 }]));
    expect(hook.result.current.rows).toEqual([{ id: 2 }]);
    expect(hook.result.current.loading).toBe(false);
  });

  it('the table shows the page view of the loaded rows, and a cleared sort returns to the first one', async () => {
    const { calls, hook } = setup(['page']);
    await waitFor(() => expect(calls).toHaveLength(1));
    await act(async () => calls[0].release([{ id: 1 }, { id: 12 }, { id: 3 }]));
    act(() => hook.result.current.setFilters({ q: '1' }));
    expect(hook.result.current.table.dataSource).toEqual([{ id: 1 }, { id: 12 }]);
    act(() => hook.result.current.table.onChange({ current: 1, pageSize: 20 }, {}, sorter('priority', 'ascend')));
    expect(hook.result.current.sort).toEqual({ field: 'priority', order: 'ascend' });
    act(() => hook.result.current.table.onChange({ current: 1, pageSize: 20 }, {}, sorter('priority', undefined)));
    expect(hook.result.current.sort).toEqual({ field: 'createdAt', order: 'descend' });
  });
});
