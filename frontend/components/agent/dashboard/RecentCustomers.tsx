// The agent workbench's newest customers.

import Link from 'next/link';
import { Button, Card, Col, Empty, Row, Space } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import { BarChartOutlined, FileTextOutlined, TeamOutlined } from '@ant-design/icons';
import Table from '@/components/LazyTable';
import LoadError from '@/components/LoadError';
import VocabTag from '@/components/VocabTag';
import { CUSTOMER_STATES, customerName, customerState, dateTimeText } from '@/lib/agent/rules';
import type { AgentCustomer } from '@/lib/endpoints/agentCustomers';
import * as palette from '@/lib/palette';

const columns: ColumnsType<AgentCustomer> = [
  {
    title: '客户',
    key: 'who',
    render: (_, c) => (
      <div>
        <div>{customerName(c)}</div>
        <div style={{ color: palette.textSecondary, fontSize: 12 }}>{c.phone}</div>
      </div>
    ),
  },
  { title: '状态', dataIndex: 'status', width: 90, render: (s: string) => <VocabTag vocabulary={CUSTOMER_STATES} value={customerState(s).value} /> },
  { title: '素材', dataIndex: 'materialCount', width: 70, render: (n?: number) => n ?? 0 },
  { title: '发布', dataIndex: 'publishCount', width: 70, render: (n?: number) => n ?? 0 },
  { title: '开通时间', dataIndex: 'createdAt', width: 160, render: (t: string) => dateTimeText(t) },
];

const ENTRIES = [
  { href: '/agent/customers', label: '客户管理', icon: <TeamOutlined /> },
  { href: '/agent/tickets', label: '工单处理', icon: <FileTextOutlined /> },
  { href: '/agent/usage', label: '用量统计', icon: <BarChartOutlined /> },
];

interface Props {
  rows: AgentCustomer[];
  /** The list could not be read: said so, not as "no customers". */
  failed?: boolean;
  onRetry?: () => void;
}

export default function RecentCustomers({ rows, failed = false, onRetry }: Props) {
  return (
    <Row gutter={16}>
      <Col xs={24} lg={17}>
        <Card title="最近开通的客户" extra={<Link href="/agent/customers">查看全部</Link>}>
          {failed ? (
            <LoadError text="最近客户加载失败" onRetry={() => onRetry?.()} />
          ) : rows.length === 0 ? (
            <Empty description="暂无客户，立即开通第一个客户">
              <Link href="/agent/customers">
                <Button type="primary">前往客户管理</Button>
              </Link>
            </Empty>
          ) : (
            <Table<AgentCustomer> rowKey="id" size="small" columns={columns} dataSource={rows} pagination={false} />
          )}
        </Card>
      </Col>
      <Col xs={24} lg={7}>
        <Card title="快捷入口">
          <Space direction="vertical" style={{ width: '100%' }}>
            {ENTRIES.map((e) => (
              <Link key={e.href} href={e.href}>
                <Button block icon={e.icon}>
                  {e.label}
                </Button>
              </Link>
            ))}
          </Space>
        </Card>
      </Col>
    </Row>
  );
}
