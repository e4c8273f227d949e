// The users the customer referred.

import { Tag } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import { CheckCircleOutlined, ClockCircleOutlined, UserAddOutlined } from '@ant-design/icons';
import Table from '@/components/LazyTable';
import type { Referral } from '@/lib/endpoints/share';
import { localTime, referralEntry } from '@/lib/share/rules';
import type { TableBinding } from '@/lib/useListPage';
import { readable } from '@/lib/contrast';

const ICONS: Record<string, React.ReactNode> = {
  registered: <UserAddOutlined />,
  active: <CheckCircleOutlined />,
  pending: <ClockCircleOutlined />,
};

export function ReferralTag({ status }: { status: string }) {
  const entry = referralEntry(status);
  return (
    <Tag color={readable(entry.color)} icon={ICONS[entry.value]}>
      {entry.label}
    </Tag>
  );
}

/** The users the signed-in user referred, ten a page. */
export default function ReferralTable({ table }: { table: TableBinding<Referral> }) {
  const columns: ColumnsType<Referral> = [
    { title: '被推荐用户', dataIndex: 'referredUser', key: 'referredUser' },
    { title: '状态', dataIndex: 'status', key: 'status', width: 140, render: (s: string) => <ReferralTag status={s} /> },
    { title: '推荐时间', dataIndex: 'date', key: 'date', width: 200, render: (t: string) => localTime(t) },
  ];
  return (
    <Table<Referral>
      rowKey="id"
      columns={columns}
      {...table}
      locale={{ emptyText: '暂无推荐记录' }}
      pagination={{ ...table.pagination, pageSize: 10, showTotal: (n) => `共 ${n} 条` }}
    />
  );
}
