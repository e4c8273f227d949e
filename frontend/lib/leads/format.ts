// Times as the lead pages show them.

import dayjs from 'dayjs';

/** A server time in local time, or "—" when there is none. */
export function localTime(value: string | number | null | undefined, empty = '—'): string {
  if (value === null || value === undefined || value === '') return empty;
  const d = dayjs(value);
  return d.isValid() ? d.format('YYYY-MM-DD HH:mm:ss') : String(value);
}
