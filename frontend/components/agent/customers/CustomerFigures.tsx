// The figure row above the agent's customer list.

import FigureRow from '@/components/FigureRow';
import type { AgentStatistics } from '@/lib/endpoints/agent';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

/** The four customer figures above the table. */
export default function CustomerFigures({ stats }: { stats: AgentStatistics }) {
  return (
    <FigureRow
      items={[
        { label: '客户总数', value: stats.totalCustomers, color: palette.primary },
        { label: '正常', value: stats.activeCustomers, color: readable(palette.green) },
        { label: '已冻结', value: stats.disabledCustomers, color: readable(palette.red) },
        { label: '本月新增', value: stats.newCustomersThisMonth, color: readable(palette.orange) },
      ]}
    />
  );
}
