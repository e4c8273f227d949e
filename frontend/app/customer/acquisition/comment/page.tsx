'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Alert, Button, Card, Col, Row, Skeleton, Space } from 'antd';
import { PlusOutlined, ReloadOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import { useAuth } from '@/components/AuthProvider';
import { QuotaCard, RiskCard } from '@/components/leads/QuotaRiskCards';
import { useCommentCentre } from '@/components/leads/useCommentCentre';
import { commentDeliveryApi, type AutoCommentTask, type DeliveryRecord } from '@/lib/endpoints/commentDelivery';
import { errorText } from '@/lib/errors';
import { toast } from '@/lib/toast';

// The form and the two tables are the heavy parts; they arrive right after the page's frame.
const loadingCard = () => <Skeleton active paragraph={{ rows: 6 }} />;
const SendCommentCard = dynamic(() => import('@/components/leads/SendCommentCard'), { ssr: false, loading: loadingCard });
const DeliveryRecordTable = dynamic(() => import('@/components/leads/DeliveryRecordTable'), { ssr: false, loading: loadingCard });
const AutoTaskTable = dynamic(() => import('@/components/leads/AutoTaskTable'), { ssr: false, loading: loadingCard });
const AutoTaskDialog = dynamic(() => import('@/components/leads/AutoTaskDialog'), { ssr: false });
const TaskRecordsDialog = dynamic(() => import('@/components/leads/TaskRecordsDialog'), { ssr: false });

export default function CommentCentrePage() {
  const { user } = useAuth();
  const c = useCommentCentre(user?.id ?? undefined);
  const [editing, setEditing] = useState<AutoCommentTask | null | undefined>(undefined);
  const [recordsOf, setRecordsOf] = useState<AutoCommentTask | null>(null);

  const afterSend = () => {
    c.loadRecords(1);
    c.reloadQuota();
    c.loadRisk();
  };

  const report = async (r: DeliveryRecord, status: 'deleted' | 'limited' | 'folded') => {
    try {
      await commentDeliveryApi.reportState(r.id, status);
      toast.success('已上报，将自动调整风控策略');
      c.loadRisk();
      c.loadRecords(c.records.page);
    } catch (e) {
      toast.error(errorText(e, '上报失败'));
    }
  };

  return (
    <PageContainer
      title="跟评中心"
      description="基于已授权账号自动发送智能评论，内置话术去重、违禁词过滤、差异化频控与失败熔断"
      breadcrumb={[{ title: '智能获客', href: '/customer/acquisition/board' }, { title: '跟评中心' }]}
    >
      <Row gutter={[16, 16]}>
        <Col xs={24} lg={14}>
          <SendCommentCard accounts={c.accounts} onPlatform={c.setPlatform} onSent={afterSend} />
        </Col>
        <Col xs={24} lg={10}>
          <Space direction="vertical" size={16} style={{ width: '100%' }}>
            <QuotaCard platform={c.platform} quota={c.quota} limits={c.limits} />
            <RiskCard risk={c.risk} />
          </Space>
        </Col>
      </Row>
      <Card title={`发送记录（共 ${c.records.total} 条）`} style={{ marginTop: 16 }}>
        <DeliveryRecordTable records={c.records} loading={c.recordsLoading} onPage={c.loadRecords} onReport={(r, s) => void report(r, s)} />
      </Card>
      <Card
        title="自动跟评任务（全自动获客引流）"
        style={{ marginTop: 16 }}
        extra={
          <Space>
            <Button type="primary" icon={<PlusOutlined />} onClick={() => setEditing(null)}>
              新建任务
            </Button>
            <Button icon={<ReloadOutlined />} onClick={c.loadTasks}>
              刷新
            </Button>
          </Space>
        }
      >
        <Alert
          type="info"
          showIcon
          style={{ marginBottom: 12 }}
          message="定时自动对目标内容执行合规跟评：话术由 AI 生成并经过违禁词过滤、近 7 天去重与平台风控校验，每日限额与熔断自动保护账号安全。"
        />
        <AutoTaskTable
          tasks={c.tasks}
          loading={c.tasksLoading}
          reload={c.loadTasks}
          onRan={afterSend}
          onEdit={setEditing}
          onRecords={setRecordsOf}
        />
      </Card>
      {editing !== undefined ? (
        <AutoTaskDialog open task={editing} onClose={() => setEditing(undefined)} onSaved={c.loadTasks} />
      ) : null}
      {recordsOf ? <TaskRecordsDialog task={recordsOf} onClose={() => setRecordsOf(null)} /> : null}
    </PageContainer>
  );
}
