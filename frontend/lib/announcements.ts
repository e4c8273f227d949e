export interface TickerAnnouncement {
  title: string;
  type?: string;
}

export const TICKER_SEPARATOR = '  ·  ';

/** One scrolling line: titles with their mark, joined, then the joined text twice. */
export function tickerText(items: TickerAnnouncement[]): string {
  if (items.length === 0) return '';
  const joined = items
    .map((a) => (a.type === 'important' ? `【重要】${a.title}` : a.type === 'warning' ? `【警告】${a.title}` : a.title))
    .join(TICKER_SEPARATOR);
  return `${joined}${TICKER_SEPARATOR}${joined}`;
}

/** Lists come back either bare or as { list } / { items } depending on the endpoint. */
export function asList<T>(value: unknown): T[] {
  if (Array.isArray(value)) return value as T[];
  if (value && typeof value === 'object') {
    const v = value as { list?: unknown; items?: unknown; data?: unknown };
    if (Array.isArray(v.list)) return v.list as T[];
    if (Array.isArray(v.items)) return v.items as T[];
    if (Array.isArray(v.data)) return v.data as T[];
  }
  return [];
}
