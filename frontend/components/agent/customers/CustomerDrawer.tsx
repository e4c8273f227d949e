// A customer's details, plan and switches for their agent.

import { useCallback, useEffect, useState } from 'react';
import { Alert, Button, Card, Col, Descriptions, Drawer, Empty, Row, Spin, Statistic, Switch, Tag } from 'antd';
import VocabTag from '@/components/VocabTag';
import {
  CUSTOMER_STATES,
  customerName,
  customerState,
  dateTimeText,
  expiryText,
  feeText,
  PLAN_STATES,
  planName,
  planState,
  switchFeature,
} from '@/lib/agent/rules';
import { agentCustomersApi, type AgentCustomer, type CustomerFeature } from '@/lib/endpoints/agentCustomers';
import * as palette from '@/lib/palette';
import { toast } from '@/lib/toast';
import PlanDialog from './PlanDialog';
import { readable } from '@/lib/contrast';

interface Props {
  /** The row that was opened; its detail is merged into it once loaded. */
  customer: AgentCustomer | null;
  onClose: () => void;
  /** After a change the table shows too (a new plan). */
  onChanged: () => void;
}

export default function CustomerDrawer({ customer, onClose, onChanged }: Props) {
  const [shown, setShown] = useState<AgentCustomer | null>(customer);
  const [features, setFeatures] = useState<CustomerFeature[]>([]);
  const [featuresLoading, setFeaturesLoading] = useState(false);
  const [planFor, setPlanFor] = useState<AgentCustomer | null>(null);
  const id = customer?.id;

  const loadDetail = useCallback(async () => {
    if (id === undefined) return;
    try {
      const detail = await agentCustomersApi.detail(id);
      setShown((row) => (row && row.id === id ? { ...row, ...detail } : row));
    } catch {
      toast.error('获取客户详情失败');
    }
  }, [id]);

  const loadFeatures = useCallback(async () => {
    if (id === undefined) return;
    setFeaturesLoading(true);
    try {
      const list = await agentCustomersApi.features(id);
      setFeatures(Array.isArray(list) ? list : []);
    } catch {
      setFeatures([]);
    } finally {
      setFeaturesLoading(false);
    }
  }, [id]);

  useEffect(() => {
    setShown(customer);
    setFeatures([]);
    if (id === undefined) return;
    void loadDetail();
    void loadFeatures();
    // Only a different customer starts over; the row object changes with every list reload.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [id]);

  const toggleFeature = async (code: string, enabled: boolean) => {
    if (id === undefined) return;
    const next = switchFeature(features, code, enabled);
    setFeatures(next);
    try {
      const saved = await agentCustomersApi.setFeatures(id, next);
      if (Array.isArray(saved)) setFeatures(saved);
      toast.success('功能开关已更新');
    } catch {
      toast.error('更新失败');
      // What the server holds is what the customer has.
      void loadFeatures();
    }
  };

  const state = planState(shown?.expireAt);
  const plan = shown ? planName(shown) : null;

  return (
    <Drawer open={!!customer} width={560} title="客户详情" onClose={onClose} destroyOnClose>
      {shown ? (
        <div>
          <Descriptions column={2} size="small" style={{ marginBottom: 16 }}>
            <Descriptions.Item label="姓名">{customerName(shown)}</Descriptions.Item>
            <Descriptions.Item label="手机号">{shown.phone}</Descriptions.Item>
            <Descriptions.Item label="状态">
              <VocabTag vocabulary={CUSTOMER_STATES} value={customerState(shown.status).value} />
            </Descriptions.Item>
            <Descriptions.Item label="开通时间">{dateTimeText(shown.createdAt)}</Descriptions.Item>
          </Descriptions>

          <Card
            size="small"
            title="套餐订阅"
            style={{ marginBottom: 16 }}
            extra={
              <Button type="primary" size="small" onClick={() => setPlanFor(shown)}>
                开通/续费套餐
              </Button>
            }
          >
            <Descriptions column={2} size="small" data-testid="plan">
              <Descriptions.Item label="当前套餐">{plan ?? '未开通'}</Descriptions.Item>
              <Descriptions.Item label="有效期至">{expiryText(shown.expireAt)}</Descriptions.Item>
              <Descriptions.Item label="套餐费用">{feeText(shown.fee)}</Descriptions.Item>
              <Descriptions.Item label="状态">
                <Tag color={readable(PLAN_STATES[state].color)}>{PLAN_STATES[state].label}</Tag>
              </Descriptions.Item>
            </Descriptions>
            <Alert type="warning" showIcon style={{ marginTop: 8 }} message="本模块仅记录套餐状态用于统计展示，收款请线下完成。" />
          </Card>

          <Card size="small" title="数据统计" style={{ marginBottom: 16 }}>
            <Row gutter={16}>
              <Col span={8}>
                <Statistic title="素材数量" value={shown.materialCount ?? 0} />
              </Col>
              <Col span={8}>
                <Statistic title="账号数量" value={shown.accountCount ?? 0} />
              </Col>
              <Col span={8}>
                <Statistic title="发布数量" value={shown.publishCount ?? 0} />
              </Col>
            </Row>
          </Card>

          <Card size="small" title="功能开关">
            {featuresLoading && features.length === 0 ? (
              <div style={{ textAlign: 'center', padding: 16 }}>
                <Spin size="small" /> <span style={{ color: palette.textSecondary }}>加载中...</span>
              </div>
            ) : features.length === 0 ? (
              <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="暂无可配置的功能" />
            ) : (
              features.map((f) => (
                <div
                  key={f.code}
                  data-testid={`feature-${f.code}`}
                  style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center', padding: '8px 0', borderBottom: `1px solid ${palette.borderSoft}` }}
                >
                  <div>
                    <div style={{ fontWeight: 500 }}>{f.name}</div>
                    {f.description ? <div style={{ color: palette.textSecondary, fontSize: 12 }}>{f.description}</div> : null}
                  </div>
                  <Switch aria-label={f.name} checked={f.enabled} onChange={(on) => void toggleFeature(f.code, on)} />
                </div>
              ))
            )}
          </Card>
          <PlanDialog
            customer={planFor}
            onClose={() => setPlanFor(null)}
            onSaved={() => {
              void loadDetail();
              onChanged();
            }}
          />
        </div>
      ) : null}
    </Drawer>
  );
}
