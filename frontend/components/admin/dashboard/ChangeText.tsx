// A month's count and its change against the month before.

import { monthChange } from '@/lib/admin/rules';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

const TONE = { up: palette.success, down: palette.error, flat: palette.grey };

/** "本月新增代理商 3" and its change against last month. */
export default function ChangeText({ label, thisMonth, lastMonth }: { label: string; thisMonth: number; lastMonth: number }) {
  const change = monthChange(thisMonth, lastMonth);
  return (
    <span>
      {label} {thisMonth}{' '}
      <span data-testid={`change-${label}`} style={{ color: readable(TONE[change.tone]), fontWeight: 500 }}>
        {change.text}
      </span>
    </span>
  );
}
