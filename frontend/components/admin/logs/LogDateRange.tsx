// The operation log's date filter.

import { DatePicker } from 'antd';
import type { Dayjs } from 'dayjs';

export type DayRange = [Dayjs, Dayjs] | null;

/** The log filter's date range; the picker is heavy, so the page loads it after itself. */
export default function LogDateRange({ value, onChange }: { value: DayRange; onChange: (range: DayRange) => void }) {
  return <DatePicker.RangePicker value={value} onChange={(r) => onChange(r && r[0] && r[1] ? [r[0], r[1]] : null)} />;
}
