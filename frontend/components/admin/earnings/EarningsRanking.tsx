// The agents ranked by earnings.

import { Card, Table } from 'antd';
import { money, ratePercent } from '@/lib/admin/rules';
import type { EarningsSummaryRow } from '@/lib/endpoints/admin';

export default function EarningsRanking({ rows, loading }: { rows: EarningsSummaryRow[]; loading: boolean }) {
  const sorted = [...rows].sort((a, b) => (b.totalRevenue ?? 0) - (a.totalRevenue ?? 0));
  return (
    <Card title="代理商收益排行" style={{ marginBottom: 16 }}>
      <Table<EarningsSummaryRow>
        rowKey={(r) => String(r.agentId ?? r.agentName)}
        size="small"
        loading={loading}
        dataSource={sorted}
        pagination={false}
        locale={{ emptyText: '暂无数据' }}
        columns={[
          { title: '排名', key: 'rank', width: 70, render: (_, __, i) => `#${i + 1}` },
          { title: '代理商', dataIndex: 'agentName' },
          { title: '客户数', dataIndex: 'customerCount', render: (n?: number) => n ?? 0 },
          { title: '累计收益', dataIndex: 'totalRevenue', render: (n: number) => money(n) },
          { title: '分成比例', dataIndex: 'commissionRate', render: (r: number) => ratePercent(r) },
        ]}
      />
    </Card>
  );
}
