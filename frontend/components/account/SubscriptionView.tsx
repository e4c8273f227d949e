// The customer's plan and its subscription history.

import { Card, Descriptions, Table, Tag } from 'antd';
import * as palette from '@/lib/palette';

export interface Subscription {
  planName?: string;
  status?: string;
  startAt?: string;
  expireAt?: string;
}

export interface SubscriptionAnswer {
  current?: Subscription | null;
  history?: Array<Subscription & { id?: number | string; amount?: number }>;
}

const day = (v?: string) => (v ? new Date(v).toLocaleDateString('zh-CN') : '-');

/** The current plan and the plan history, shown together once both the answer and the table have arrived. */
export default function SubscriptionView({ data }: { data: SubscriptionAnswer }) {
  const current = data.current;
  return (
    <>
      <Card title="当前订阅" style={{ marginBottom: 24 }}>
        {current ? (
          <Descriptions column={{ xs: 1, md: 2 }}>
            <Descriptions.Item label="套餐">{current.planName ?? '-'}</Descriptions.Item>
            <Descriptions.Item label="状态">{current.status === 'active' ? <Tag color="green">生效中</Tag> : <Tag>{current.status ?? '-'}</Tag>}</Descriptions.Item>
            <Descriptions.Item label="开始时间">{day(current.startAt)}</Descriptions.Item>
            <Descriptions.Item label="到期时间">{day(current.expireAt)}</Descriptions.Item>
          </Descriptions>
        ) : (
          <span style={{ color: palette.textSecondary }}>暂无生效中的订阅，可在“套餐管理”中申请开通。</span>
        )}
      </Card>
      <Card title="订阅记录">
        <Table
          rowKey={(r, i) => String(r.id ?? i)}
          dataSource={data.history ?? []}
          pagination={false}
          columns={[
            { title: '套餐', dataIndex: 'planName' },
            { title: '开始时间', dataIndex: 'startAt', render: day },
            { title: '到期时间', dataIndex: 'expireAt', render: day },
            { title: '金额（元）', dataIndex: 'amount' },
          ]}
        />
      </Card>
    </>
  );
}
