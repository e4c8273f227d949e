'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Button, Card, Select, Skeleton, Space } from 'antd';
import { PlusOutlined, ReloadOutlined, SearchOutlined } from '@ant-design/icons';
import LoadError from '@/components/LoadError';
import PageContainer from '@/components/PageContainer';
import FigureRow from '@/components/FigureRow';
import { announcementSwitch } from '@/lib/admin/system';
import { announcementsAdminApi, type AdminAnnouncement } from '@/lib/endpoints/adminSystem';
import { rowsOf } from '@/lib/lists';
import { errorText } from '@/lib/errors';
import * as palette from '@/lib/palette';
import { toast } from '@/lib/toast';
import { useListPage } from '@/lib/useListPage';
import { readable } from '@/lib/contrast';

const AnnouncementTable = dynamic(() => import('@/components/admin/announcements/AnnouncementTable'), {
  ssr: false,
  loading: () => <Skeleton active title={false} paragraph={{ rows: 6 }} />,
});
const AnnouncementDialog = dynamic(() => import('@/components/admin/announcements/AnnouncementDialog'), { ssr: false });

interface Filters {
  status?: string;
}

export default function AdminAnnouncementPage() {
  const [draft, setDraft] = useState<Filters>({});
  const [dialog, setDialog] = useState<{ editing: AdminAnnouncement | null } | null>(null);
  const [switching, setSwitching] = useState<Set<AdminAnnouncement['id']>>(new Set());

  const list = useListPage<AdminAnnouncement, Filters>({
    onRestore: setDraft,
    filters: {},
    sort: { field: 'createdAt', order: 'descend' },
    pageSize: 20,
    // The platform pages the announcements, so it also sorts them.
    reloadOn: ['page', 'filters', 'sort'],
    load: async ({ page, pageSize, filters, sort }) =>
      rowsOf(await announcementsAdminApi.list({ page, pageSize, status: filters.status, sort: sort.field, order: sort.order })),
    onError: (e) => toast.error(errorText(e, '获取公告失败')),
  });

  const search = () => {
    list.table.onChange({ current: 1 }, {}, {});
    list.applyFilters({ ...draft });
  };

  const flip = async (a: AdminAnnouncement) => {
    const change = announcementSwitch(a.status);
    if (!change) return;
    setSwitching((s) => new Set(s).add(a.id));
    try {
      await announcementsAdminApi.update(a.id, { status: change.next });
      toast.success(change.done);
      list.reload();
    } catch (e) {
      toast.error(errorText(e, '操作失败'));
    } finally {
      setSwitching((s) => {
        const next = new Set(s);
        next.delete(a.id);
        return next;
      });
    }
  };

  const remove = async (a: AdminAnnouncement) => {
    try {
      await announcementsAdminApi.remove(a.id);
      toast.success('已删除');
      list.reload();
    } catch (e) {
      toast.error(errorText(e, '删除失败'));
    }
  };

  return (
    <PageContainer
      title="系统公告"
      description="发布系统通知，代理商端和客户端顶部公告区会实时显示"
      breadcrumb={[{ title: '总后台', href: '/admin/dashboard' }, { title: '系统公告' }]}
      extra={
        <Space>
          <Button icon={<ReloadOutlined />} onClick={list.reload}>
            刷新
          </Button>
          <Button type="primary" icon={<PlusOutlined />} onClick={() => setDialog({ editing: null })}>
            发布公告
          </Button>
        </Space>
      }
    >
      <FigureRow
        loading={list.loading && !list.loaded}
        failed={list.failed}
        items={[
          { label: '公告总数', value: list.total ?? list.rows.length, color: palette.primary },
          { label: '已发布', value: list.rows.filter((a) => a.status === 'published').length, color: readable(palette.green) },
          { label: '草稿', value: list.rows.filter((a) => a.status === 'draft').length, color: readable(palette.grey) },
        ]}
      />
      <Card>
        <Space wrap style={{ marginBottom: 16 }}>
          <Select
            aria-label="状态筛选"
            style={{ width: 160 }}
            value={draft.status ?? ''}
            onChange={(v: string) => setDraft({ status: v || undefined })}
            options={[
              { value: '', label: '全部状态' },
              { value: 'published', label: '已发布' },
              { value: 'draft', label: '草稿' },
              { value: 'archived', label: '已归档' },
            ]}
          />
          <Button type="primary" icon={<SearchOutlined />} onClick={search}>
            查询
          </Button>
        </Space>
        {list.failed ? <LoadError text="公告列表加载失败" onRetry={list.reload} /> : null}
        <AnnouncementTable
          table={list.table}
          sort={list.sort}
          switching={switching}
          onSwitch={(a) => void flip(a)}
          onEdit={(a) => setDialog({ editing: a })}
          onDelete={(a) => void remove(a)}
        />
      </Card>
      {dialog ? <AnnouncementDialog editing={dialog.editing} onClose={() => setDialog(null)} onSaved={list.reload} /> : null}
    </PageContainer>
  );
}
