// The rows of a list answer. Servers send a list bare, as a page `{ list, total }`, or inside a
// record under its own name (`jobs`, `accounts`); pages read all three through these two.

export interface Rows<T> {
  rows: T[];
  /** The answer's `total` when it gives one, else the rows counted. */
  total: number;
}

type Listed<T> = T[] | { list?: T[] } | null | undefined;

function arrayIn(answer: unknown, members: readonly string[]): unknown[] {
  if (Array.isArray(answer)) return answer;
  if (answer && typeof answer === 'object') {
    for (const m of ['list', ...members]) {
      const v = (answer as Record<string, unknown>)[m];
      if (Array.isArray(v)) return v;
    }
  }
  return [];
}

/** The list in `answer`: the answer itself, or the first array among `list` and `members`; else none. */
export function listOf<T>(answer: Listed<T>): T[];
export function listOf<T>(answer: unknown, ...members: string[]): T[];
export function listOf<T>(answer: unknown, ...members: string[]): T[] {
  return arrayIn(answer, members) as T[];
}

/** The list in `answer` (as `listOf`) with the count of all rows that match. */
export function rowsOf<T>(answer: Listed<T>): Rows<T>;
export function rowsOf<T>(answer: unknown, ...members: string[]): Rows<T>;
export function rowsOf<T>(answer: unknown, ...members: string[]): Rows<T> {
  const rows = arrayIn(answer, members) as T[];
  const total = Array.isArray(answer) ? undefined : (answer as { total?: unknown } | null | undefined)?.total;
  return { rows, total: typeof total === 'number' ? total : rows.length };
}
