'use client';

import dynamic from 'next/dynamic';
import { Button, Card, Col, Radio, Row, Space, Statistic } from 'antd';
import { ReloadOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import { useBoard } from '@/components/leads/useBoard';
import type { Period } from '@/lib/endpoints/acquisition';
import { newLeadsGrowth } from '@/lib/leads/rules';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

const BoardCharts = dynamic(() => import('@/components/leads/BoardCharts'), { ssr: false });

const TITLE = '获客看板';
const CRUMBS = [{ title: '首页', href: '/customer/dashboard' }, { title: '获客管理' }, { title: TITLE }];

export default function AcquisitionBoardPage() {
  const { period, setPeriod, board, loading, failed, refresh } = useBoard();
  const description = failed ? '数据获取失败，请稍后重试' : !board && loading ? '数据加载中…' : '可视化数据看板，追踪获客绩效';
  const toolbar = (
    <Space>
      <Radio.Group
        value={period}
        onChange={(e) => setPeriod(e.target.value as Period)}
        optionType="button"
        options={[
          { value: 'week', label: '近7天' },
          { value: 'month', label: '近30天' },
          { value: 'quarter', label: '近90天' },
        ]}
      />
      <Button icon={<ReloadOutlined />} loading={loading} onClick={refresh}>
        刷新
      </Button>
    </Space>
  );
  return (
    <PageContainer title={TITLE} description={description} breadcrumb={CRUMBS} extra={toolbar}>
      {board && !failed ? (
        <>
          <Row gutter={16}>
            <Col xs={12} md={6}>
              <Card data-testid="figure-总潜客数">
                <Statistic title="总潜客数" value={board.totalLeads} />
              </Card>
            </Col>
            <Col xs={12} md={6}>
              <Card data-testid="figure-新增潜客">
                <Statistic title="新增潜客" value={board.newLeads} />
                <span style={{ color: readable(palette.green), fontSize: 12 }}>{newLeadsGrowth(board.newLeads, board.totalLeads)}</span>
              </Card>
            </Col>
            <Col xs={12} md={6}>
              <Card data-testid="figure-转化率">
                <Statistic title="转化率" value={board.conversionRate} suffix="%" />
              </Card>
            </Col>
            <Col xs={12} md={6}>
              <Card data-testid="figure-转化客户">
                <Statistic title="转化客户" value={board.convertedLeads} />
              </Card>
            </Col>
          </Row>
          <BoardCharts board={board} />
        </>
      ) : null}
    </PageContainer>
  );
}
