// The earnings page's records, ranking and filters.

import { useState } from 'react';
import type { Dayjs } from 'dayjs';
import { adminApi, type EarningRecord, type EarningsSummaryRow, type Id } from '@/lib/endpoints/admin';
import { errorText } from '@/lib/errors';
import { toast } from '@/lib/toast';
import { useListPage } from '@/lib/useListPage';

export interface EarningsFilters {
  agentId?: Id;
  type?: string;
  range?: [Dayjs | null, Dayjs | null] | null;
}

/** The records page by page; the ranking and the record count come with every answer. */
export function useEarnings() {
  const [summary, setSummary] = useState<EarningsSummaryRow[]>([]);
  const list = useListPage<EarningRecord, EarningsFilters>({
    filters: {},
    sort: { field: 'createdAt', order: 'descend' },
    pageSize: 20,
    // The platform pages the records, so it also sorts them.
    reloadOn: ['page', 'filters', 'sort'],
    load: async ({ page, pageSize, filters, sort }) => {
      const [from, to] = filters.range ?? [];
      const answer = await adminApi.earnings({
        page,
        pageSize,
        agentId: filters.agentId,
        type: filters.type,
        startDate: from ? from.format('YYYY-MM-DD') : undefined,
        endDate: to ? to.format('YYYY-MM-DD') : undefined,
        sort: sort.field,
        order: sort.order,
      });
      setSummary(Array.isArray(answer?.summary) ? answer.summary : []);
      const rows = Array.isArray(answer?.records) ? answer.records : [];
      const total = answer?.pagination?.total ?? answer?.total ?? rows.length;
      return { rows, total };
    },
    onError: (e) => toast.error(errorText(e, '获取数据失败')),
  });
  return { list, summary };
}
