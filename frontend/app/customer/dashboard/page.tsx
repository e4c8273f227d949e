'use client';

import dayjs from 'dayjs';
import { Button, Col, Row, Tooltip, Typography } from 'antd';
import { ReloadOutlined } from '@ant-design/icons';
import ActivityCard from '@/components/workspace/dashboard/ActivityCard';
import AdvancedCard from '@/components/workspace/dashboard/AdvancedCard';
import Counters from '@/components/workspace/dashboard/Counters';
import TokenCard from '@/components/workspace/dashboard/TokenCard';
import TrendCard, { loadTrendChart } from '@/components/workspace/dashboard/TrendCard';
import WelcomeCard from '@/components/workspace/dashboard/WelcomeCard';
import { useDashboard } from '@/components/workspace/dashboard/useDashboard';
import { showWelcome } from '@/lib/workspace/dashboard';
import * as palette from '@/lib/palette';

const preloadChart = () => void loadTrendChart();

export default function CustomerDashboardPage() {
  const { loading, summary, tokens, reload } = useDashboard(preloadChart);

  return (
    <div style={{ background: palette.panelBlueGrey, margin: -24, padding: 24, minHeight: '100%' }}>
      <div style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'flex-start', marginBottom: 20 }}>
        <div>
          <Typography.Title level={1} style={{ fontSize: 24, margin: 0 }}>
            {`数据总览 · ${dayjs().format('YYYY年M月D日 dddd')}`}
          </Typography.Title>
          <Typography.Text type="secondary">
            这里是您的工作台首页，集中查看素材、创作、客户、Token 消耗等核心数据
          </Typography.Text>
        </div>
        <Tooltip title="刷新数据">
          <Button icon={<ReloadOutlined />} onClick={() => void reload()} loading={loading}>
            刷新
          </Button>
        </Tooltip>
      </div>

      {showWelcome(summary, loading) ? <WelcomeCard /> : null}
      <Counters summary={summary} loading={loading} />

      <Row gutter={[16, 16]} style={{ marginTop: 16 }}>
        <Col xs={24} lg={10}>
          <TokenCard tokens={tokens} loading={loading} />
        </Col>
        <Col xs={24} lg={14}>
          <TrendCard trend={summary.trend} loading={loading} />
        </Col>
      </Row>

      <Row gutter={[16, 16]} style={{ marginTop: 16 }}>
        <Col xs={24} lg={12}>
          <ActivityCard activities={summary.recentActivities} loading={loading} />
        </Col>
        <Col xs={24} lg={12}>
          <AdvancedCard />
        </Col>
      </Row>

      <div style={{ textAlign: 'center', color: palette.textSecondary, fontSize: 12, marginTop: 24 }}>
        {`数据更新于 ${dayjs(summary.generatedAt).format('YYYY-MM-DD HH:mm:ss')}`}
      </div>
    </div>
  );
}
