'use client';

import dynamic from 'next/dynamic';
import { useEffect, useState } from 'react';
import { Button, Card, Select, Space } from 'antd';
import { PlusOutlined, ReloadOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import FigureCards from '@/components/recruitment/FigureCards';
import PostingTable from '@/components/recruitment/PostingTable';
import type { Id } from '@/lib/endpoints/page';
import { recruitmentApi, type Job } from '@/lib/endpoints/recruitment';
import { errorText } from '@/lib/errors';
import * as palette from '@/lib/palette';
import { JOB_STATES, postingFigures, type JobStateAction } from '@/lib/recruitment/rules';
import { toast } from '@/lib/toast';
import { useListPage } from '@/lib/useListPage';
import { vocabOptions } from '@/lib/vocabulary';
import { readable } from '@/lib/contrast';

const JobDialog = dynamic(() => import('@/components/recruitment/JobDialog'), { ssr: false });
const JobDetailDialog = dynamic(() => import('@/components/recruitment/JobDetailDialog'), { ssr: false });

interface Filters {
  status?: string;
}

export default function JobPostingsPage() {
  const [editing, setEditing] = useState<Job | null | undefined>(undefined);
  const [detail, setDetail] = useState<Id | null>(null);
  const list = useListPage<Job, Filters>({
    pageSize: 10,
    filters: {},
    sort: { field: 'createdAt', order: 'descend' },
    reloadOn: ['page', 'filters'],
    load: ({ page, pageSize, filters }) => recruitmentApi.jobs({ page, pageSize, status: filters.status }),
    onError: (e) => {
      list.setRows([]);
      toast.error(errorText(e, '加载岗位失败'));
    },
  });

  // The board's job names open here with `?id=`: show that job's detail.
  useEffect(() => {
    const id = new URLSearchParams(window.location.search).get('id');
    if (id) setDetail(id);
  }, []);

  const changeState = async (j: Job, a: JobStateAction) => {
    try {
      await recruitmentApi.setJobStatus(j.id, a.status);
      toast.success(a.done);
      list.reload();
    } catch (e) {
      toast.error(errorText(e, '操作失败'));
    }
  };

  const remove = async (j: Job) => {
    try {
      await recruitmentApi.deleteJob(j.id);
      toast.success('已删除');
      list.reload();
    } catch (e) {
      toast.error(errorText(e, '删除失败'));
    }
  };

  const figures = postingFigures(list.table.dataSource, list.total ?? 0);
  return (
    <PageContainer
      title="职位发布"
      description="管理所有招聘岗位，一键发布到多个招聘平台"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '智能招聘', href: '/customer/recruitment' }, { title: '职位发布' }]}
      extra={
        <Space>
          <Button type="primary" icon={<PlusOutlined />} onClick={() => setEditing(null)}>
            发布新岗位
          </Button>
          <Button icon={<ReloadOutlined />} onClick={list.reload}>
            刷新
          </Button>
        </Space>
      }
    >
      <FigureCards
        figures={[
          { title: '全部岗位', value: figures.all },
          { title: '招聘中', value: figures.recruiting, color: palette.geekblue },
          { title: '已暂停', value: figures.paused, color: readable(palette.orange) },
          { title: '已关闭', value: figures.closed, color: palette.textMuted },
        ]}
      />
      <Card
        title="岗位列表"
        style={{ marginTop: 16 }}
        extra={
          <Select
            aria-label="筛选状态"
            style={{ width: 130 }}
            placeholder="筛选状态"
            allowClear
            value={list.filters.status}
            onChange={(v?: string) => list.setFilters({ status: v || undefined })}
            options={vocabOptions(JOB_STATES)}
          />
        }
      >
        <PostingTable
          table={list.table}
          onDetail={(j) => setDetail(j.id)}
          onEdit={setEditing}
          onState={changeState}
          onDelete={remove}
        />
      </Card>
      {editing !== undefined ? <JobDialog job={editing} variant="postings" onClose={() => setEditing(undefined)} onSaved={list.reload} /> : null}
      {detail !== null ? <JobDetailDialog jobId={detail} onClose={() => setDetail(null)} /> : null}
    </PageContainer>
  );
}
