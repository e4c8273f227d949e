// A list's page, page size, sort and filters as address parameters, and back. Only what
// differs from the list's defaults is written; what cannot be read keeps its default.

export interface ListPlace<F, K extends string = string> {
  page: number;
  pageSize: number;
  filters: F;
  sort: { field: K; order: 'ascend' | 'descend' };
}

const MAX_PAGE_SIZE = 200;
const RESERVED = ['page', 'size', 'sort', 'order'];
// Parameters pages read for their own purpose (an entry to open), never a filter; and the
// date ranges (Day.js pairs), which only plain values in the address could not stand for.
const NOT_FILTERS = [...RESERVED, 'id', 'range'];

function positive(text: string | null, max = Number.MAX_SAFE_INTEGER): number | null {
  if (text === null || !/^\d{1,9}$/.test(text)) return null;
  const n = Number(text);
  return n >= 1 && n <= max ? n : null;
}

/** A filter value in the type its default has (strings when the default says nothing). */
function readValue(text: string, model: unknown): unknown {
  if (typeof model === 'number') {
    const n = Number(text);
    return Number.isFinite(n) ? n : model;
  }
  if (typeof model === 'boolean') return text === 'true';
  return text;
}

// Only plain values travel in the address; a date range or another object stays in the page.
function writeValue(value: unknown): string | null {
  if (typeof value === 'string') return value === '' ? null : value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return null;
}

const filterKeys = (filters: unknown): string[] =>
  filters !== null && typeof filters === 'object' && !Array.isArray(filters) ? Object.keys(filters) : [];

/** The place the address gives, over `defaults`; the filters object is `defaults.filters` itself when the address names none. */
export function listFromAddress<F, K extends string>(search: string, prefix: string, defaults: ListPlace<F, K>): ListPlace<F, K> {
  const q = new URLSearchParams(search);
  const get = (name: string) => q.get(prefix + name);
  const order = get('order');
  const field = get('sort');
  let filters = defaults.filters;
  if (filters !== null && typeof filters === 'object' && !Array.isArray(filters)) {
    const model = filters as Record<string, unknown>;
    const found: Record<string, unknown> = {};
    // Keys the list knows, and optional ones (`status?: string`) its defaults leave out.
    for (const [name, text] of q.entries()) {
      if (!name.startsWith(prefix)) continue;
      const key = name.slice(prefix.length);
      if (NOT_FILTERS.includes(key) || !/^[A-Za-z][A-Za-z0-9]{0,31}$/.test(key)) continue;
      const current = model[key];
      if (current !== null && typeof current === 'object') continue;
      found[key] = readValue(text, current);
    }
    if (Object.keys(found).length > 0) filters = { ...model, ...found } as F;
  } else if (typeof filters === 'string' || typeof filters === 'number') {
    const text = get('filter');
    if (text !== null) filters = readValue(text, filters) as F;
  }
  return {
    page: positive(get('page')) ?? defaults.page,
    pageSize: positive(get('size'), MAX_PAGE_SIZE) ?? defaults.pageSize,
    filters,
    sort:
      field && /^[A-Za-z][\w.]{0,63}$/.test(field) && (order === 'ascend' || order === 'descend')
        ? { field: field as K, order }
        : defaults.sort,
  };
}

/** `search` with the list's parameters set to `place` (those at their default removed), others kept. */
export function listToAddress<F, K extends string>(search: string, prefix: string, place: ListPlace<F, K>, defaults: ListPlace<F, K>): string {
  const q = new URLSearchParams(search);
  const set = (name: string, value: string | null) => (value === null ? q.delete(prefix + name) : q.set(prefix + name, value));
  set('page', place.page !== defaults.page ? String(place.page) : null);
  set('size', place.pageSize !== defaults.pageSize ? String(place.pageSize) : null);
  const sorted = place.sort.field !== defaults.sort.field || place.sort.order !== defaults.sort.order;
  set('sort', sorted ? place.sort.field : null);
  set('order', sorted ? place.sort.order : null);
  if (typeof place.filters === 'string' || typeof place.filters === 'number') {
    set('filter', place.filters !== defaults.filters ? writeValue(place.filters) : null);
  } else {
    const now = place.filters as Record<string, unknown>;
    const base = (defaults.filters ?? {}) as Record<string, unknown>;
    for (const key of new Set([...filterKeys(base), ...filterKeys(now)])) {
      if (NOT_FILTERS.includes(key)) continue;
      const value = now?.[key];
      set(key, JSON.stringify(value) === JSON.stringify(base[key]) ? null : writeValue(value));
    }
  }
  const text = q.toString();
  return text ? `?${text}` : '';
}
