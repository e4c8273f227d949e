// Shapes every endpoint module shares: record ids, path segments and the paged list answer.

export type Id = string | number;

/** An id as one path segment. */
export const seg = (id: Id): string => encodeURIComponent(String(id));

/** One page of a list: its rows and the count of all rows that match. */
export interface Page<T> {
  list: T[];
  total: number;
  page?: number;
  pageSize?: number;
}

/** Query members every paged list accepts. */
export interface PageQuery {
  page?: number;
  pageSize?: number;
}
