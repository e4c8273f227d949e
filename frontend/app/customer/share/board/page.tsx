'use client';

import { Button, Col, Radio, Row, Space } from 'antd';
import { ReloadOutlined } from '@ant-design/icons';
import FeatureOff from '@/components/FeatureOff';
import PageContainer from '@/components/PageContainer';
import BoardFigures from '@/components/share/BoardFigures';
import { DeviceCard, TopLinksCard, TrendCard } from '@/components/share/BoardCharts';
import { useShareBoard } from '@/components/share/useShareBoard';
import type { SharePeriod } from '@/lib/endpoints/share';
import { PERIODS } from '@/lib/share/rules';

const CRUMBS = [{ title: '首页', href: '/customer/dashboard' }, { title: '分享裂变' }, { title: '分享看板' }];

export default function ShareBoardPage() {
  const { period, setPeriod, figures, loading, off, refresh } = useShareBoard();
  const refreshButton = (
    <Button icon={<ReloadOutlined />} onClick={refresh} loading={loading}>
      刷新
    </Button>
  );

  if (off) {
    return (
      <PageContainer title="分享看板" breadcrumb={CRUMBS}>
        <FeatureOff text={off} />
      </PageContainer>
    );
  }

  if (!figures) {
    return (
      <PageContainer
        title="分享看板"
        breadcrumb={CRUMBS}
        description={loading ? '数据加载中…' : '数据获取失败，请稍后重试'}
        extra={refreshButton}
      />
    );
  }

  return (
    <PageContainer
      title="分享看板"
      breadcrumb={CRUMBS}
      description="数据看板，追踪分享裂变效果"
      extra={
        <Space wrap>
          <Radio.Group
            optionType="button"
            value={period}
            onChange={(e) => setPeriod(e.target.value as SharePeriod)}
            options={PERIODS.map((p) => ({ value: p.value, label: p.label }))}
          />
          {refreshButton}
        </Space>
      }
    >
      <BoardFigures figures={figures} />
      <div style={{ marginBottom: 16 }}>
        <TrendCard trend={figures.trend} />
      </div>
      <Row gutter={[16, 16]}>
        <Col xs={24} lg={12}>
          <DeviceCard devices={figures.deviceBreakdown} />
        </Col>
        <Col xs={24} lg={12}>
          <TopLinksCard links={figures.topLinks} />
        </Col>
      </Row>
    </PageContainer>
  );
}
