// Sorting loaded rows by a column: numbers as numbers, times and text as text (ISO times
// sort as text), states by their place in a vocabulary. The column keys a table offers are
// the keys of its accessor table; any other field leaves the rows as they came.
import type { ListSort } from './useListPage';

export type SortValue = number | string | null | undefined;
export type SortAccessors<Row> = Record<string, (row: Row) => SortValue>;

function compare(a: SortValue, b: SortValue): number {
  // Empty values go last whichever way the column is sorted.
  const emptyA = a === null || a === undefined || a === '';
  const emptyB = b === null || b === undefined || b === '';
  if (emptyA || emptyB) return emptyA === emptyB ? 0 : emptyA ? 1 : -1;
  if (typeof a === 'number' && typeof b === 'number') return a - b;
  return String(a) < String(b) ? -1 : String(a) > String(b) ? 1 : 0;
}

export function sortRows<Row>(rows: Row[], sort: ListSort, accessors: SortAccessors<Row>): Row[] {
  const get = accessors[sort.field];
  if (!get) return rows;
  const sign = sort.order === 'ascend' ? 1 : -1;
  return rows
    .map((row, i) => ({ row, i }))
    .sort((x, y) => {
      const a = get(x.row);
      const b = get(y.row);
      const empty = (v: SortValue) => v === null || v === undefined || v === '';
      if (empty(a) || empty(b)) return compare(a, b) || x.i - y.i;
      return sign * compare(a, b) || x.i - y.i;
    })
    .map((x) => x.row);
}

/** A state's place in its vocabulary (unknown states after the known ones). */
export function statePlace(order: string[]): (value: string | null | undefined) => number {
  return (value) => {
    const i = order.indexOf(value ?? '');
    return i === -1 ? order.length : i;
  };
}

/** A column's sort props: offered to the table and showing the list's current sort; a click turns it, never clears it. */
export function sortable(key: string, sort: ListSort): { key: string; sorter: true; sortOrder: ListSort['order'] | null; sortDirections: ListSort['order'][] } {
  return { key, sorter: true, sortOrder: sort.field === key ? sort.order : null, sortDirections: ['ascend', 'descend', 'ascend'] };
}
