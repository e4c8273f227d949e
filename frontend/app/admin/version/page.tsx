'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Button, Card, Select, Skeleton, Space } from 'antd';
import { PlusOutlined } from '@ant-design/icons';
import LoadError from '@/components/LoadError';
import PageContainer from '@/components/PageContainer';
import FigureRow from '@/components/FigureRow';
import { VERSION_PLATFORMS, VERSION_STATES } from '@/lib/admin/system';
import { rowsOf } from '@/lib/lists';
import { versionsApi, type AppRelease } from '@/lib/endpoints/versions';
import * as palette from '@/lib/palette';
import { toast } from '@/lib/toast';
import { useListPage } from '@/lib/useListPage';
import { vocabOptions } from '@/lib/vocabulary';
import { readable } from '@/lib/contrast';

const VersionTable = dynamic(() => import('@/components/admin/versions/VersionTable'), {
  ssr: false,
  loading: () => <Skeleton active title={false} paragraph={{ rows: 6 }} />,
});
const VersionDialog = dynamic(() => import('@/components/admin/versions/VersionDialog'), { ssr: false });

interface Filters {
  platform?: string;
  status?: string;
}

export default function AdminVersionPage() {
  const [dialog, setDialog] = useState<{ editing: AppRelease | null } | null>(null);

  const list = useListPage<AppRelease, Filters>({
    filters: {},
    sort: { field: 'createdAt', order: 'descend' },
    pageSize: 20,
    // The platform pages the versions, so it also sorts them.
    reloadOn: ['page', 'filters', 'sort'],
    load: async ({ page, pageSize, filters, sort }) =>
      rowsOf(await versionsApi.list({ page, pageSize, ...filters, sort: sort.field, order: sort.order })),
    onError: () => toast.error('加载版本列表失败'),
  });

  // A filter change starts again from the first page.
  const filter = (next: Filters) => {
    list.table.onChange({ current: 1 }, {}, {});
    list.applyFilters(next);
  };

  const remove = async (v: AppRelease) => {
    try {
      await versionsApi.remove(v.id);
      toast.success('删除成功');
      list.reload();
    } catch {
      toast.error('删除失败');
    }
  };

  return (
    <PageContainer
      title="版本管理"
      description="管理移动端App版本更新，控制强制升级策略"
      breadcrumb={[{ title: '总后台', href: '/admin/dashboard' }, { title: '版本管理' }]}
      extra={
        <Button type="primary" icon={<PlusOutlined />} onClick={() => setDialog({ editing: null })}>
          新增版本
        </Button>
      }
    >
      <FigureRow
        loading={list.loading && !list.loaded}
        failed={list.failed}
        items={[
          { label: '版本总数', value: list.total ?? list.rows.length, color: palette.primary },
          { label: '启用中', value: list.rows.filter((v) => v.status === 'active').length, color: readable(palette.green) },
          { label: 'Android', value: list.rows.filter((v) => v.platform === 'android').length, color: readable(palette.green) },
          { label: 'iOS', value: list.rows.filter((v) => v.platform === 'ios').length, color: palette.geekblue },
        ]}
      />
      <Card>
        <Space wrap style={{ marginBottom: 16 }}>
          <Select
            aria-label="平台筛选"
            allowClear
            placeholder="平台筛选"
            style={{ width: 140 }}
            value={list.filters.platform}
            onChange={(v?: string) => filter({ ...list.filters, platform: v })}
            options={vocabOptions(VERSION_PLATFORMS)}
          />
          <Select
            aria-label="状态筛选"
            allowClear
            placeholder="状态筛选"
            style={{ width: 140 }}
            value={list.filters.status}
            onChange={(v?: string) => filter({ ...list.filters, status: v })}
            options={vocabOptions(VERSION_STATES)}
          />
        </Space>
        {list.failed ? <LoadError text="版本列表加载失败" onRetry={list.reload} /> : null}
        <VersionTable table={list.table} sort={list.sort} onEdit={(v) => setDialog({ editing: v })} onDelete={(v) => void remove(v)} />
      </Card>
      {dialog ? <VersionDialog editing={dialog.editing} onClose={() => setDialog(null)} onSaved={list.reload} /> : null}
    </PageContainer>
  );
}
