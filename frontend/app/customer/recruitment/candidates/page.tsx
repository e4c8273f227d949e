'use client';

import dynamic from 'next/dynamic';
import { useRouter } from 'next/navigation';
import { useState } from 'react';
import { Button, Card, Select, Space } from 'antd';
import { ReloadOutlined, RobotOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import CandidateTable from '@/components/recruitment/CandidateTable';
import FigureCards from '@/components/recruitment/FigureCards';
import { useJobNames } from '@/components/recruitment/useJobNames';
import type { Id } from '@/lib/endpoints/page';
import { recruitmentApi, type Candidate } from '@/lib/endpoints/recruitment';
import * as palette from '@/lib/palette';
import { CANDIDATE_STAGES, candidateFigures, contactOutcome, movedText } from '@/lib/recruitment/rules';
import { toast } from '@/lib/toast';
import { useListPage } from '@/lib/useListPage';
import { vocabOptions } from '@/lib/vocabulary';
import { readable } from '@/lib/contrast';

const CandidateDrawer = dynamic(() => import('@/components/recruitment/CandidateDrawer'), { ssr: false });

interface Filters {
  status?: string;
  jobId?: string;
}

export default function CandidatePoolPage() {
  const router = useRouter();
  const jobs = useJobNames();
  const [open, setOpen] = useState<Candidate | null>(null);
  const [contacting, setContacting] = useState<Id | null>(null);
  const list = useListPage<Candidate, Filters>({
    pageSize: 20,
    filters: {},
    sort: { field: 'updatedAt', order: 'descend' },
    reloadOn: ['page', 'filters'],
    load: ({ page, pageSize, filters }) => recruitmentApi.candidates({ page, pageSize, ...filters }),
    onError: () => {
      list.setRows([]);
      toast.error('加载候选人失败');
    },
  });

  const contact = async (c: Candidate) => {
    setContacting(c.id);
    try {
      const outcome = contactOutcome(await recruitmentApi.contact(c.id));
      if (outcome.kind === 'success') toast.success(outcome.text);
      else toast.warning(outcome.text);
    } catch {
      toast.error('联系失败');
    } finally {
      setContacting(null);
      list.reload();
    }
  };

  const move = async (c: Candidate, stage: string) => {
    try {
      const answer = await recruitmentApi.move(c.id, stage);
      toast.success(movedText(answer.message));
    } catch {
      toast.error('状态更新失败');
    }
    list.reload();
  };

  // The drawer follows the reloaded row, so a contact shows its new time there.
  const shown = open ? (list.rows.find((r) => r.id === open.id) ?? open) : null;
  const figures = candidateFigures(list.table.dataSource);
  return (
    <PageContainer
      title="候选人库"
      description="系统从招聘平台真实搜索的候选人，支持查看来源、手动联系与阶段流转"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '智能招聘', href: '/customer/recruitment' }, { title: '候选人库' }]}
      extra={
        <Space>
          <Button icon={<RobotOutlined />} onClick={() => router.push('/customer/recruitment/auto')}>
            自动招聘
          </Button>
          <Button icon={<ReloadOutlined />} onClick={list.reload}>
            刷新
          </Button>
        </Space>
      }
    >
      <FigureCards
        figures={[
          { title: '本页候选人', value: figures.shown },
          { title: '平台来源', value: figures.fromPlatforms, color: palette.geekblue },
          { title: '已联系/回复', value: figures.contactedOrReplied, color: readable(palette.green) },
          { title: '待跟进', value: figures.toFollow, color: readable(palette.orange) },
        ]}
      />
      <Card
        title="候选人列表"
        style={{ marginTop: 16 }}
        extra={
          <Space wrap>
            <Select
              aria-label="筛选阶段"
              style={{ width: 130 }}
              placeholder="筛选阶段"
              allowClear
              value={list.filters.status}
              onChange={(v?: string) => list.setFilters({ ...list.filters, status: v || undefined })}
              options={vocabOptions(CANDIDATE_STAGES)}
            />
            <Select
              aria-label="筛选岗位"
              style={{ width: 180 }}
              placeholder="筛选岗位"
              allowClear
              value={list.filters.jobId}
              onChange={(v?: string) => list.setFilters({ ...list.filters, jobId: v || undefined })}
              options={jobs}
            />
          </Space>
        }
      >
        <CandidateTable table={list.table} contacting={contacting} onOpen={setOpen} onContact={(c) => void contact(c)} onMove={move} />
      </Card>
      {shown ? (
        <CandidateDrawer candidate={shown} contacting={contacting === shown.id} onContact={(c) => void contact(c)} onClose={() => setOpen(null)} />
      ) : null}
    </PageContainer>
  );
}
