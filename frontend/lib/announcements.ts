// Announcements as the ticker shows them.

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

