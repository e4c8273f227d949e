'use client';

// The list pages' state: page, page size, filters and sort, the loaded rows, and the
// props the page's Table takes. Which parts the server answers is the page's choice:
// only a change of those reloads, the rest is applied to the loaded rows by `view`.
// The state also lives in the address (`?page=2&sort=createdAt&order=ascend&status=…`),
// so that Back and a reload return to the same place.
import { useCallback, useEffect, useMemo, useRef, useState, type SetStateAction } from 'react';
import { listFromAddress, listToAddress } from './listAddress';
import type { TablePaginationConfig } from 'antd';
import type { SorterResult } from 'antd/es/table/interface';

export type SortOrder = 'ascend' | 'descend';

export interface ListSort<K extends string = string> {
  field: K;
  order: SortOrder;
}

export interface ListQuery<F, K extends string = string> {
  page: number;
  pageSize: number;
  filters: F;
  sort: ListSort<K>;
}

export interface ListAnswer<Row> {
  rows: Row[];
  total?: number;
}

export type QueryPart = 'page' | 'filters' | 'sort';

export interface ListOptions<Row, F, K extends string> {
  load: (query: ListQuery<F, K>) => Promise<ListAnswer<Row>>;
  filters: F;
  sort: ListSort<K>;
  pageSize?: number;
  /** Parts of the query whose change reloads (default: all). */
  reloadOn?: QueryPart[];
  /** False while the page cannot ask yet (e.g. the user is not known). */
  ready?: boolean;
  onError?: (error: unknown) => void;
  /** What the table shows of the loaded rows (filtering or sorting done in the page). */
  view?: (rows: Row[], query: ListQuery<F, K>) => Row[];
  /**
   * Where the list keeps its state in the address: a prefix for its parameters (a page with
   * two lists gives each its own), or false for a list that keeps none. Default: no prefix.
   */
  address?: string | false;
  /** Told the filters found in the address, for a page whose filter fields hold a draft. */
  onRestore?: (filters: F) => void;
}

export interface TableBinding<Row> {
  loading: boolean;
  dataSource: Row[];
  pagination: TablePaginationConfig;
  onChange: (pagination: TablePaginationConfig, filters: unknown, sorter: SorterResult<Row> | SorterResult<Row>[]) => void;
}

export function useListPage<Row, F, K extends string = string>(options: ListOptions<Row, F, K>) {
  const { ready = true, reloadOn = ['page', 'filters', 'sort'], address = '' } = options;
  const [page, setPage] = useState(1);
  const [pageSize, setPageSize] = useState(options.pageSize ?? 10);
  const [filters, setFiltersState] = useState<F>(options.filters);
  const [sort, setSort] = useState<ListSort<K>>(options.sort);
  const [rows, setRows] = useState<Row[]>([]);
  const [total, setTotal] = useState<number | undefined>(undefined);
  const [loading, setLoading] = useState(true);
  const [loaded, setLoaded] = useState(false);
  // The last load failed: pages say so instead of showing an empty list.
  const [failed, setFailed] = useState(false);
  const [nonce, setNonce] = useState(0);
  // The address is read once the page runs in the window (the export is pre-rendered without one).
  const [restored, setRestored] = useState(address === false);
  const latest = useRef(0);
  const optionsRef = useRef(options);
  optionsRef.current = options;

  const query = useMemo<ListQuery<F, K>>(() => ({ page, pageSize, filters, sort }), [page, pageSize, filters, sort]);
  const queryRef = useRef(query);
  queryRef.current = query;

  // Only the parts the server answers take part in the reload key.
  const key = JSON.stringify([
    reloadOn.includes('page') ? [page, pageSize] : null,
    reloadOn.includes('filters') ? filters : null,
    reloadOn.includes('sort') ? sort : null,
  ]);

  useEffect(() => {
    if (address === false) return;
    const defaults = { page: 1, pageSize: optionsRef.current.pageSize ?? 10, filters: optionsRef.current.filters, sort: optionsRef.current.sort };
    const found = listFromAddress(window.location.search, address, defaults);
    setPage(found.page);
    setPageSize(found.pageSize);
    setFiltersState(found.filters);
    setSort(found.sort);
    if (found.filters !== defaults.filters) optionsRef.current.onRestore?.(found.filters);
    setRestored(true);
  }, [address]);

  useEffect(() => {
    if (!restored || address === false) return;
    const defaults = { page: 1, pageSize: optionsRef.current.pageSize ?? 10, filters: optionsRef.current.filters, sort: optionsRef.current.sort };
    const search = listToAddress(window.location.search, address, { page, pageSize, filters, sort }, defaults);
    if (search !== window.location.search) {
      // Replaces the entry rather than adding one: Back leaves the list, it does not page back.
      window.history.replaceState(window.history.state, '', `${window.location.pathname}${search}${window.location.hash}`);
    }
  }, [restored, address, page, pageSize, filters, sort]);

  useEffect(() => {
    if (!ready || !restored) return;
    const id = ++latest.current;
    setLoading(true);
    optionsRef.current
      .load(queryRef.current)
      .then((answer) => {
        if (id !== latest.current) return;
        setRows(answer.rows);
        setTotal(answer.total);
        setFailed(false);
        // A page left empty by a deletion (or an old address) moves to the last page there is.
        const asked = queryRef.current;
        if (answer.rows.length === 0 && answer.total && asked.page > 1) {
          setPage(Math.max(1, Math.ceil(answer.total / asked.pageSize)));
        }
      })
      .catch((error: unknown) => {
        if (id !== latest.current) return;
        setFailed(true);
        optionsRef.current.onError?.(error);
      })
      .finally(() => {
        if (id !== latest.current) return;
        setLoading(false);
        setLoaded(true);
      });
  }, [ready, restored, key, nonce]);

  const reload = useCallback(() => setNonce((n) => n + 1), []);

  // Other filters make other pages: whatever page the old ones were on, the new ones start
  // at the first, which always exists.
  const setFilters = useCallback((next: SetStateAction<F>) => {
    setFiltersState(next);
    setPage(1);
  }, []);

  /** Sets the filters and asks again even when they did not change (a "查询" button). */
  const applyFilters = useCallback((next: F) => {
    setFilters(next);
    setNonce((n) => n + 1);
  }, [setFilters]);

  const onChange: TableBinding<Row>['onChange'] = (p, _f, sorter) => {
    const s = Array.isArray(sorter) ? sorter[0] : sorter;
    if (p.current && p.current !== page) setPage(p.current);
    if (p.pageSize && p.pageSize !== pageSize) setPageSize(p.pageSize);
    const next: ListSort<K> = s?.order ? { field: s.columnKey as K, order: s.order } : optionsRef.current.sort;
    // Another order makes other pages: it starts again at the first, as other filters do.
    if (next.field !== sort.field || next.order !== sort.order) {
      setSort(next);
      setPage(1);
    }
  };

  const view = options.view;
  const dataSource = useMemo(() => (view ? view(rows, query) : rows), [view, rows, query]);

  const table: TableBinding<Row> = {
    loading,
    dataSource,
    pagination: { current: page, pageSize, ...(total === undefined ? {} : { total }) },
    onChange,
  };

  return { ...query, rows, setRows, total, loading, loaded, failed, setFilters, applyFilters, reload, table };
}
