'use client';

import dynamic from 'next/dynamic';
import { Alert, Button, Card, Col, Row, Skeleton } from 'antd';
import { ReloadOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import FigureRow from '@/components/FigureRow';
import UsageBars from '@/components/admin/usage/UsageBars';
import { useApiUsage } from '@/components/admin/usage/useApiUsage';
import { costText, countText } from '@/lib/admin/system';
import type { ApiUsage } from '@/lib/endpoints/adminSystem';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

const ModelUsageTable = dynamic(() => import('@/components/admin/usage/ModelUsageTable'), {
  ssr: false,
  loading: () => <Skeleton active title={false} paragraph={{ rows: 5 }} />,
});

function UsageReport({ usage }: { usage: ApiUsage }) {
  const stats = usage.stats!;
  const trend = (usage.trendData ?? []).map((d) => ({ label: d.date, value: Number(d.calls) || 0, text: `${countText(d.calls)} 次` }));
  const costs = (usage.providerData ?? []).map((p) => {
    const cost = Number(p.cost ?? p.value) || 0;
    return { label: p.provider ?? p.name ?? '-', value: cost, text: costText(cost) };
  });
  return (
    <>
      <FigureRow
        items={[
          { label: '总调用次数', value: countText(stats.totalCalls), color: palette.primary },
          { label: '总 Tokens', value: countText(stats.totalTokens), color: palette.geekblue },
          { label: '总费用', value: costText(stats.totalCost), color: readable(palette.orange) },
          { label: '平均成功率', value: `${(Number(stats.avgSuccessRate) || 0).toFixed(1)}%`, color: readable(palette.green) },
        ]}
      />
      <Row gutter={16} style={{ marginBottom: 16 }}>
        <Col xs={24} lg={14}>
          <Card title="调用趋势（近7天）" style={{ height: '100%' }}>
            <UsageBars bars={trend} emptyText="暂无调用数据" />
          </Card>
        </Col>
        <Col xs={24} lg={10}>
          <Card title="服务商费用分布" style={{ height: '100%' }}>
            <UsageBars bars={costs} color={palette.orange} emptyText="暂无费用数据" />
          </Card>
        </Col>
      </Row>
      <Card title="模型调用详情">
        <ModelUsageTable rows={usage.usage ?? []} />
      </Card>
    </>
  );
}

export default function AdminApiStatsPage() {
  const { state, reload } = useApiUsage();
  return (
    <PageContainer
      title="API 使用统计"
      description="查看 AI API 调用情况和费用分析"
      breadcrumb={[{ title: '总后台', href: '/admin/dashboard' }, { title: 'API 统计' }]}
      loading={state.kind === 'loading'}
      extra={
        <Button icon={<ReloadOutlined />} onClick={reload}>
          刷新
        </Button>
      }
    >
      {state.kind === 'ready' ? <UsageReport usage={state.usage} /> : null}
      {state.kind === 'empty' ? (
        <Alert type="info" showIcon message="数据加载提示" description="暂无 API 使用数据，请确认服务商配置正确后重试" />
      ) : null}
      {state.kind === 'failed' ? <Alert type="error" showIcon message="数据加载提示" description={state.text} /> : null}
    </PageContainer>
  );
}
