// The workbench counters' colours.

import type { CounterTone } from '@/lib/workspace/dashboard';
import * as palette from '@/lib/palette';

export const TONES: Record<CounterTone, string> = {
  primary: palette.primary,
  success: palette.green,
  warning: palette.gold,
  purple: palette.purple,
  cyan: palette.cyan,
  gold: palette.orange,
};
