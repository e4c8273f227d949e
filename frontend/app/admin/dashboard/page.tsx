'use client';

import { Button, Col, Row, Spin } from 'antd';
import { ReloadOutlined } from '@ant-design/icons';
import LoadError from '@/components/LoadError';
import LocalOnlyNotice from '@/components/LocalOnlyNotice';
import PageContainer from '@/components/PageContainer';
import DashboardFigures from '@/components/admin/dashboard/DashboardFigures';
import QuickLinks from '@/components/admin/dashboard/QuickLinks';
import RegionDistribution from '@/components/admin/dashboard/RegionDistribution';
import TopAgents from '@/components/admin/dashboard/TopAgents';
import { usePlatformFigures } from '@/components/admin/usePlatformFigures';

export default function AdminDashboardPage() {
  const { figures, loading, failed, reload } = usePlatformFigures();
  return (
    <PageContainer
      title="数据总览"
      description="概览平台核心业务数据，快速掌握各维度运营状况"
      extra={
        <Button icon={<ReloadOutlined />} onClick={reload} loading={loading}>
          刷新
        </Button>
      }
    >
      <LocalOnlyNotice show={!!figures.publicOriginMissing} style={{ marginBottom: 16 }} />
      <Spin spinning={loading}>
        {failed ? (
          <LoadError text="平台数据加载失败" onRetry={reload} />
        ) : (
          <>
            <DashboardFigures f={figures} />
            <Row gutter={[16, 16]} style={{ marginBottom: 16 }}>
              <Col xs={24} lg={10}>
                <RegionDistribution regions={figures.agentRegionDistribution} totalAgents={figures.totalAgents} />
              </Col>
              <Col xs={24} lg={14}>
                <TopAgents agents={figures.topAgents} />
              </Col>
            </Row>
          </>
        )}
        <QuickLinks />
      </Spin>
    </PageContainer>
  );
}
