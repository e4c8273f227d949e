// AI usage per model.

import { Progress, Tag } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import { costText, countText, successRate, timeText } from '@/lib/admin/system';
import type { ModelUsage } from '@/lib/endpoints/adminSystem';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

// The whole table is loaded at once: its figures sort in place.
const num = (v: unknown) => Number(v) || 0;
const when = (m: ModelUsage) => m.lastCall ?? m.lastCallAt ?? '';

const columns: ColumnsType<ModelUsage> = [
  {
    title: '模型',
    key: 'model',
    render: (_, m) => (
      <div>
        <div style={{ fontWeight: 500 }}>{m.modelName}</div>
        <Tag color="purple" style={{ marginTop: 4 }}>
          {m.provider}
        </Tag>
      </div>
    ),
  },
  { title: '调用次数', dataIndex: 'totalCalls', sorter: (a, b) => num(a.totalCalls) - num(b.totalCalls), width: 110, render: (n: number) => countText(n) },
  {
    title: '成功/失败',
    key: 'split',
    width: 110,
    render: (_, m) => (
      <span>
        <span style={{ color: readable(palette.green) }}>{countText(m.successCalls)}</span> / <span style={{ color: readable(palette.red) }}>{countText(m.failedCalls)}</span>
      </span>
    ),
  },
  {
    title: '成功率',
    key: 'rate',
    sorter: (a, b) => successRate(a.successCalls, a.totalCalls) - successRate(b.successCalls, b.totalCalls),
    width: 150,
    render: (_, m) => {
      const rate = successRate(m.successCalls, m.totalCalls);
      return <Progress aria-label={`${m.modelName} 成功率`} percent={rate} size="small" status={rate < 80 ? 'exception' : 'normal'} format={(p) => `${p}%`} />;
    },
  },
  { title: '费用', key: 'cost', sorter: (a, b) => num(a.totalCost ?? a.cost) - num(b.totalCost ?? b.cost), width: 100, render: (_, m) => costText(m.totalCost ?? m.cost) },
  { title: '平均延迟', dataIndex: 'avgLatency', sorter: (a, b) => num(a.avgLatency) - num(b.avgLatency), width: 110, render: (ms?: number) => `${Math.round(Number(ms) || 0)} ms` },
  { title: '最后调用', key: 'last', sorter: (a, b) => (when(a) < when(b) ? -1 : when(a) > when(b) ? 1 : 0), width: 160, render: (_, m) => timeText(m.lastCall ?? m.lastCallAt) },
];

export default function ModelUsageTable({ rows }: { rows: ModelUsage[] }) {
  return (
    <Table<ModelUsage>
      rowKey={(m) => `${m.provider}/${m.modelName}`}
      columns={columns}
      dataSource={rows}
      locale={{ emptyText: '暂无 API 调用记录' }}
      pagination={{ pageSize: 20, hideOnSinglePage: true }}
    />
  );
}
