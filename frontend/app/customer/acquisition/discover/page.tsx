'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Button, Card, Input, Select, Space } from 'antd';
import { ReloadOutlined, SearchOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import LeadTable from '@/components/leads/LeadTable';
import { acquisitionApi, type Lead } from '@/lib/endpoints/acquisition';
import { errorText } from '@/lib/errors';
import { filterLeads, LEAD_STATES, sortLeads, type LeadSortField } from '@/lib/leads/rules';
import { toast } from '@/lib/toast';
import { useListPage, type ListQuery } from '@/lib/useListPage';
import { vocabOptions } from '@/lib/vocabulary';

const LeadDetailDialog = dynamic(() => import('@/components/leads/LeadDialogs').then((m) => m.LeadDetailDialog), { ssr: false });
const LeadEditDialog = dynamic(() => import('@/components/leads/LeadDialogs').then((m) => m.LeadEditDialog), { ssr: false });
const ConfirmDialog = dynamic(() => import('@/components/leads/ConfirmDialog'), { ssr: false });
const FollowUpDialog = dynamic(() => import('@/components/leads/LeadDialogs').then((m) => m.FollowUpDialog), { ssr: false });

interface Filters {
  search: string;
  status?: string;
}

// The server filters on "查询"; the loaded page is filtered again as the bar changes.
const shownLeads = (rows: Lead[], q: ListQuery<Filters, LeadSortField>) =>
  sortLeads(filterLeads(rows, q.filters.search, q.filters.status), q.sort.field, q.sort.order);

export default function LeadDiscoverPage() {
  const [detail, setDetail] = useState<Lead | null>(null);
  const [editing, setEditing] = useState<Lead | null>(null);
  const [following, setFollowing] = useState<Lead | null>(null);
  const [deleting, setDeleting] = useState<Lead | null>(null);

  const list = useListPage<Lead, Filters, LeadSortField>({
    pageSize: 20,
    filters: { search: '' },
    sort: { field: 'createdAt', order: 'descend' },
    reloadOn: ['page'],
    load: ({ page, pageSize, filters }) => acquisitionApi.leads({ page, pageSize, search: filters.search.trim(), status: filters.status }),
    onError: (e) => toast.error(errorText(e, '获取潜客列表失败')),
    view: shownLeads,
  });
  const { filters, setFilters } = list;

  const remove = async (l: Lead) => {
    try {
      await acquisitionApi.deleteLead(l.id);
      toast.success('潜客已删除');
      list.reload();
    } catch {
      toast.error('删除失败');
    }
  };

  return (
    <PageContainer
      title="潜客发现"
      description="发现和管理潜在客户线索，追踪转化进度"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '获客管理' }, { title: '潜客发现' }]}
    >
      <Card
        title="潜客列表"
        extra={
          <Space wrap>
            <Input
              allowClear
              placeholder="搜索姓名或手机号"
              style={{ width: 200 }}
              value={filters.search}
              onChange={(e) => setFilters({ ...filters, search: e.target.value })}
              onPressEnter={() => list.applyFilters(filters)}
            />
            <Select
              aria-label="状态筛选"
              style={{ width: 120 }}
              value={filters.status ?? 'all'}
              onChange={(v: string) => setFilters({ ...filters, status: v === 'all' ? undefined : v })}
              options={vocabOptions(LEAD_STATES, { value: 'all', label: '全部状态' })}
            />
            <Button type="primary" icon={<SearchOutlined />} onClick={() => list.applyFilters(filters)}>
              查询
            </Button>
            <Button icon={<ReloadOutlined />} onClick={list.reload}>
              刷新
            </Button>
          </Space>
        }
      >
        <LeadTable table={list.table} onDetail={setDetail} onEdit={setEditing} onFollowUp={setFollowing} onDelete={setDeleting} />
      </Card>
      {detail ? <LeadDetailDialog lead={detail} onClose={() => setDetail(null)} /> : null}
      {editing ? <LeadEditDialog lead={editing} onClose={() => setEditing(null)} onSaved={list.reload} /> : null}
      {following ? <FollowUpDialog lead={following} onClose={() => setFollowing(null)} onSaved={list.reload} /> : null}
      {deleting ? (
        <ConfirmDialog
          title="确认删除该潜客？"
          content="删除后无法恢复，确定继续吗？"
          okText="确认删除"
          onConfirm={() => remove(deleting)}
          onClose={() => setDeleting(null)}
        />
      ) : null}
    </PageContainer>
  );
}
