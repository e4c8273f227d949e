'use client';

import { Alert, Button, Card, Col, Row, Spin, Statistic } from 'antd';
import { ReloadOutlined } from '@ant-design/icons';
import Table from '@/components/LazyTable';
import LoadError from '@/components/LoadError';
import PageContainer from '@/components/PageContainer';
import { useAgentUsage } from '@/components/agent/useAgentUsage';
import type { UsageCustomer, UsageDay } from '@/lib/endpoints/agent';
import * as palette from '@/lib/palette';

export default function AgentUsagePage() {
  const { usage, loading, failed, reload } = useAgentUsage();
  if (loading) {
    return (
      <div style={{ textAlign: 'center', padding: 120 }}>
        <Spin size="large" />
        <div style={{ marginTop: 12, color: palette.textSecondary }}>加载用量数据...</div>
      </div>
    );
  }
  const figures = [
    { label: '总调用次数', value: usage.totalCalls, unit: '次' },
    { label: '总 Token 消耗', value: usage.totalTokens },
    { label: '图片生成', value: usage.imageGenCount, unit: '张' },
    { label: '视频生成', value: usage.videoGenCount, unit: '条' },
  ];
  return (
    <PageContainer
      title="用量统计"
      description="名下所有客户的 AI 创作与 API 调用汇总"
      breadcrumb={[{ title: '代理后台', href: '/agent/dashboard' }, { title: '用量统计' }]}
      extra={
        <Button icon={<ReloadOutlined />} onClick={reload}>
          刷新
        </Button>
      }
    >
      {failed ? <LoadError text="用量数据加载失败" onRetry={reload} /> : null}
      {failed ? null : (
      <>
      <Row gutter={[16, 16]} style={{ marginBottom: 16 }}>
        {figures.map((f) => (
          <Col xs={12} lg={6} key={f.label}>
            <Card data-testid={`figure-${f.label}`}>
              <Statistic title={f.label} value={f.value} suffix={f.unit} />
            </Card>
          </Col>
        ))}
      </Row>
      <Row gutter={16} style={{ marginBottom: 16 }}>
        <Col xs={24} lg={14}>
          <Card title="近 30 天用量趋势">
            <Table<UsageDay>
              rowKey="date"
              size="small"
              dataSource={usage.monthlyTrend}
              pagination={{ pageSize: 10 }}
              locale={{ emptyText: '暂无用量数据' }}
              columns={[
                { title: '日期', dataIndex: 'date' },
                { title: 'Token', dataIndex: 'tokens' },
                { title: '调用次数', dataIndex: 'calls' },
              ]}
            />
          </Card>
        </Col>
        <Col xs={24} lg={10}>
          <Card title="用量 Top 5 客户">
            <Table<UsageCustomer>
              rowKey={(r) => r.name}
              size="small"
              dataSource={usage.topCustomers}
              pagination={false}
              locale={{ emptyText: '暂无客户用量数据' }}
              columns={[
                { title: '客户', dataIndex: 'name' },
                { title: 'Token', dataIndex: 'tokens' },
                { title: '调用', dataIndex: 'calls' },
              ]}
            />
          </Card>
        </Col>
      </Row>
      </>
      )}
      <Alert
        type="info"
        showIcon
        message="用量数据按名下所有客户汇总计算。如需更细粒度的统计，请进入「客户管理」选择具体客户查看其工作台。"
      />
    </PageContainer>
  );
}
