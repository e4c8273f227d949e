// The figure row above the administrator's agent list.

import FigureRow from '@/components/FigureRow';
import { sumBy } from '@/lib/admin/rules';
import type { AdminAgent, PlatformFigures } from '@/lib/endpoints/admin';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

/** Totals from the platform figures, customers and commission summed over the listed agents. */
export default function AgentFigures({ f, agents, loading = false }: { f: PlatformFigures; agents: AdminAgent[]; loading?: boolean }) {
  return (
    <FigureRow
      loading={loading}
      items={[
        { label: '代理商总数', value: f.totalAgents, color: palette.primary },
        { label: '正常', value: f.activeAgents, color: readable(palette.green) },
        { label: '名下客户总数', value: sumBy(agents, (a) => a.totalCustomers), color: readable(palette.cyan) },
        { label: '累计佣金', value: sumBy(agents, (a) => a.totalCommission).toFixed(2), suffix: '元', color: readable(palette.orange) },
      ]}
    />
  );
}
