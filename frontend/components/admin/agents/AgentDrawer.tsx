// An agent's details, figures and customers in a drawer.

import { useEffect, useState } from 'react';
import { Col, Descriptions, Drawer, Row, Spin, Table } from 'antd';
import FigureCard from '@/components/FigureCard';
import VocabTag from '@/components/VocabTag';
import { AGENT_LEVELS, AGENT_STATES, dateTime, money, personName, ratePercent } from '@/lib/admin/rules';
import { adminApi, type AdminAgent, type AgentCustomerRow, type AgentDetail } from '@/lib/endpoints/admin';
import { errorText } from '@/lib/errors';
import * as palette from '@/lib/palette';
import { toast } from '@/lib/toast';

/** An agent's details, figures and customers; the row shows at once, the detail merges in when loaded. */
export default function AgentDrawer({ agent, onClose }: { agent: AdminAgent | null; onClose: () => void }) {
  const [detail, setDetail] = useState<AgentDetail | null>(agent);
  const [loading, setLoading] = useState(false);
  const id = agent?.id;

  useEffect(() => {
    setDetail(agent);
    if (id === undefined) return;
    let alive = true;
    setLoading(true);
    adminApi
      .agent(id)
      .then((d) => alive && setDetail((row) => ({ ...(row as AgentDetail), ...d })))
      .catch((e: unknown) => toast.error(errorText(e, '操作失败')))
      .finally(() => alive && setLoading(false));
    return () => {
      alive = false;
    };
    // Only a different agent starts over.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [id]);

  const customers = Array.isArray(detail?.customers) ? detail.customers : [];

  return (
    <Drawer open={!!agent} width={640} title={agent ? `代理商详情：${agent.name}` : ''} onClose={onClose} destroyOnClose>
      {detail ? (
        <Spin spinning={loading}>
          <Descriptions column={2} size="small" bordered style={{ marginBottom: 16 }}>
            <Descriptions.Item label="级别">
              <VocabTag vocabulary={AGENT_LEVELS} value={detail.level} />
            </Descriptions.Item>
            <Descriptions.Item label="状态">
              <VocabTag vocabulary={AGENT_STATES} value={detail.status} />
            </Descriptions.Item>
            <Descriptions.Item label="区域" span={2}>
              {detail.region || '-'}
            </Descriptions.Item>
            <Descriptions.Item label="分成比例">{ratePercent(detail.commissionRate)}</Descriptions.Item>
            <Descriptions.Item label="加入时间">{dateTime(detail.createdAt)}</Descriptions.Item>
          </Descriptions>
          <Row gutter={16} style={{ marginBottom: 16 }}>
            <Col span={12}>
              <FigureCard label="名下客户数" value={detail.totalCustomers ?? customers.length} color={palette.cyan} />
            </Col>
            <Col span={12}>
              <FigureCard label="累计佣金" value={money(detail.totalCommission)} color={palette.orange} />
            </Col>
          </Row>
          <Table<AgentCustomerRow>
            rowKey="id"
            size="small"
            dataSource={customers}
            pagination={false}
            locale={{ emptyText: '暂无客户' }}
            columns={[
              { title: '客户姓名', key: 'name', render: (_, c) => personName(c) },
              { title: '手机号', dataIndex: 'phone' },
              { title: '开通时间', dataIndex: 'createdAt', render: (t: string) => dateTime(t) },
            ]}
          />
        </Spin>
      ) : null}
    </Drawer>
  );
}
