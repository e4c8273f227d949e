'use client';

import dynamic from 'next/dynamic';
import { useRouter } from 'next/navigation';
import { useState } from 'react';
import { Button, Card, Select, Space } from 'antd';
import { PlusOutlined, ReloadOutlined } from '@ant-design/icons';
import FeatureOff from '@/components/FeatureOff';
import PageContainer from '@/components/PageContainer';
import EntryCards from '@/components/recruitment/EntryCards';
import FigureCards from '@/components/recruitment/FigureCards';
import JobTable from '@/components/recruitment/JobTable';
import { usePipeline } from '@/components/recruitment/usePipeline';
import { recruitmentApi, type Job } from '@/lib/endpoints/recruitment';
import { featureOffText } from '@/lib/featureGate';
import { JOB_STATES } from '@/lib/recruitment/rules';
import { toast } from '@/lib/toast';
import { useListPage } from '@/lib/useListPage';
import { vocabOptions } from '@/lib/vocabulary';

const JobDialog = dynamic(() => import('@/components/recruitment/JobDialog'), { ssr: false });

interface Filters {
  status?: string;
}

export default function RecruitmentBoardPage() {
  const router = useRouter();
  const pipeline = usePipeline();
  const [editing, setEditing] = useState<Job | null | undefined>(undefined);
  const [off, setOff] = useState<string | null>(null);
  const list = useListPage<Job, Filters>({
    pageSize: 10,
    filters: {},
    sort: { field: 'createdAt', order: 'descend' },
    reloadOn: ['page', 'filters'],
    load: ({ page, pageSize, filters }) => recruitmentApi.jobs({ page, pageSize, status: filters.status }),
    // A failed load shows an empty list; a switched-off feature says so instead.
    onError: (e) => {
      list.setRows([]);
      setOff(featureOffText(e));
    },
  });

  const reloadAll = () => {
    list.reload();
    pipeline.reload();
  };

  const remove = async (j: Job) => {
    try {
      await recruitmentApi.deleteJob(j.id);
      toast.success('岗位已删除');
      reloadAll();
    } catch {
      toast.error('删除失败');
    }
  };

  const go = (path: string) => () => router.push(path);
  const { stats } = pipeline;
  if (off) {
    return (
      <PageContainer title="招聘看板" breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '智能招聘' }]}>
        <FeatureOff text={off} />
      </PageContainer>
    );
  }
  return (
    <PageContainer
      title="招聘看板"
      description="AI 驱动的智能招聘系统，自动匹配、自动沟通、全流程管理"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '智能招聘' }]}
      extra={
        <Space wrap>
          <Button type="primary" icon={<PlusOutlined />} onClick={go('/customer/recruitment/publish')}>
            发布岗位
          </Button>
          <Button onClick={go('/customer/recruitment/auto')}>自动招聘</Button>
          <Button onClick={go('/customer/recruitment/candidates')}>候选人库</Button>
          <Button onClick={go('/customer/recruitment/platforms')}>平台管理</Button>
          <Button icon={<ReloadOutlined />} onClick={reloadAll}>
            刷新
          </Button>
        </Space>
      }
    >
      <FigureCards
        figures={[
          { title: '开放岗位', value: stats.activeJobs },
          { title: '候选人总数', value: stats.totalCandidates, onClick: go('/customer/recruitment/candidates') },
          { title: '待面试', value: stats.scheduledInterviews },
          { title: '本周新增', value: stats.newCandidatesThisWeek },
        ]}
      />
      <Card
        title="岗位列表"
        style={{ marginTop: 16 }}
        extra={
          <Space wrap>
            <Select
              aria-label="筛选状态"
              style={{ width: 130 }}
              placeholder="筛选状态"
              allowClear
              value={list.filters.status}
              onChange={(v?: string) => list.setFilters({ status: v || undefined })}
              options={vocabOptions(JOB_STATES)}
            />
            <Button type="primary" icon={<PlusOutlined />} onClick={() => setEditing(null)}>
              新建岗位
            </Button>
          </Space>
        }
      >
        <JobTable table={list.table} onEdit={setEditing} onDelete={remove} />
      </Card>
      <EntryCards />
      {editing !== undefined ? <JobDialog job={editing} variant="board" onClose={() => setEditing(undefined)} onSaved={reloadAll} /> : null}
    </PageContainer>
  );
}
