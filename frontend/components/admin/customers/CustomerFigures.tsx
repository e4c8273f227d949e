// The figure row above the administrator's customer list.

import FigureRow from '@/components/FigureRow';
import type { PlatformFigures } from '@/lib/endpoints/admin';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

export default function CustomerFigures({ f, loading = false }: { f: PlatformFigures; loading?: boolean }) {
  return (
    <FigureRow
      loading={loading}
      items={[
        { label: '客户总数', value: f.totalCustomers, color: palette.primary },
        { label: '正常', value: f.activeCustomers, color: readable(palette.green) },
        { label: '已冻结', value: f.disabledCustomers, color: readable(palette.red) },
        { label: '本月新增', value: f.newCustomersThisMonth, color: readable(palette.orange) },
      ]}
    />
  );
}
