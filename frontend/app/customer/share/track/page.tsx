'use client';

import { useState } from 'react';
import { Button, Card, Input, Select, Space } from 'antd';
import { ReloadOutlined, SearchOutlined } from '@ant-design/icons';
import LoadError from '@/components/LoadError';
import PageContainer from '@/components/PageContainer';
import RecordTable from '@/components/share/RecordTable';
import { shareApi } from '@/lib/endpoints/share';
import { errorText } from '@/lib/errors';
import { FOLLOW_UP_STATES, filterRecords, recordView, type RecordRow } from '@/lib/share/rules';
import { toast } from '@/lib/toast';
import { useListPage, type ListQuery } from '@/lib/useListPage';
import { vocabOptions } from '@/lib/vocabulary';

interface TrackFilters {
  search: string;
  state?: string;
}

// The server pages, filters and sorts on "查询"; the loaded page is filtered again as the bar changes.
const shownRecords = (rows: RecordRow[], q: ListQuery<TrackFilters>) => filterRecords(rows, q.filters.search, q.filters.state);

// Every visit counts once, so sorting by visits keeps the newest first.
const serverSort = (q: ListQuery<TrackFilters>) => (q.sort.field === 'visits' ? {} : { sort: q.sort.field, order: q.sort.order });

export default function ShareTrackPage() {
  const list = useListPage<RecordRow, TrackFilters>({
    filters: { search: '' },
    sort: { field: 'lastVisit', order: 'descend' },
    pageSize: 10,
    reloadOn: ['page', 'sort'],
    load: async (q) => {
      const { rows, total } = await shareApi.records({
        page: q.page,
        pageSize: q.pageSize,
        search: q.filters.search || undefined,
        status: q.filters.state,
        ...serverSort(q),
      });
      return { rows: rows.map(recordView), total };
    },
    view: shownRecords,
  });
  const { filters, setFilters } = list;
  const [saving, setSaving] = useState<RecordRow['id'] | null>(null);

  // The follow-up state feeds the board's conversion rate; the list reloads with what was stored.
  const setStatus = async (row: RecordRow, status: string) => {
    setSaving(row.id);
    try {
      await shareApi.setRecordStatus(row.id, status);
      toast.success('跟进状态已更新');
      list.reload();
    } catch (e) {
      toast.error(errorText(e, '跟进状态更新失败'));
    } finally {
      setSaving(null);
    }
  };

  return (
    <PageContainer
      title="分享追踪"
      description="追踪分享链接的点击和转化情况"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '分享裂变' }, { title: '分享追踪' }]}
      extra={
        <Button icon={<ReloadOutlined />} onClick={list.reload}>
          刷新
        </Button>
      }
    >
      <Card>
        <Space wrap style={{ marginBottom: 16 }}>
          <Input
            allowClear
            prefix={<SearchOutlined />}
            placeholder="搜索访客姓名/手机号/分享码"
            style={{ width: 260 }}
            value={filters.search}
            onChange={(e) => setFilters({ ...filters, search: e.target.value })}
          />
          <Select
            aria-label="状态筛选"
            allowClear
            placeholder="状态筛选"
            style={{ width: 140 }}
            value={filters.state}
            onChange={(v: string | undefined) => setFilters({ ...filters, state: v })}
            options={vocabOptions(FOLLOW_UP_STATES)}
          />
          <Button type="primary" icon={<SearchOutlined />} onClick={() => list.applyFilters({ ...filters })}>
            查询
          </Button>
        </Space>
        {list.failed ? <LoadError text="分享追踪记录加载失败" onRetry={list.reload} /> : null}
        <RecordTable table={list.table} failed={list.failed} onStatus={(row, status) => void setStatus(row, status)} saving={saving} />
      </Card>
    </PageContainer>
  );
}
