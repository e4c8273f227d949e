'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Button, Card, Input, Select, Skeleton, Space } from 'antd';
import { ReloadOutlined, SearchOutlined } from '@ant-design/icons';
import type { DayRange } from '@/components/admin/logs/LogDateRange';
import LoadError from '@/components/LoadError';
import PageContainer from '@/components/PageContainer';
import FigureRow from '@/components/FigureRow';
import { useLogStats } from '@/components/admin/logs/useLogStats';
import { LOG_ACTIONS } from '@/lib/admin/system';
import { logsApi, type OperationLog } from '@/lib/endpoints/adminSystem';
import { rowsOf } from '@/lib/lists';
import { errorText } from '@/lib/errors';
import * as palette from '@/lib/palette';
import { toast } from '@/lib/toast';
import { useListPage } from '@/lib/useListPage';
import { readable } from '@/lib/contrast';

const LogDateRange = dynamic(() => import('@/components/admin/logs/LogDateRange'), {
  ssr: false,
  loading: () => <Skeleton.Input active style={{ width: 260 }} />,
});
const LogTable = dynamic(() => import('@/components/admin/logs/LogTable'), {
  ssr: false,
  loading: () => <Skeleton active title={false} paragraph={{ rows: 6 }} />,
});

interface Filters {
  keyword: string;
  action?: string;
  range?: DayRange;
}

export default function AdminLogsPage() {
  const figures = useLogStats();
  const [draft, setDraft] = useState<Filters>({ keyword: '' });

  const list = useListPage<OperationLog, Filters>({
    onRestore: setDraft,
    filters: { keyword: '' },
    sort: { field: 'createdAt', order: 'descend' },
    pageSize: 20,
    // The platform pages the log, so it also sorts it.
    reloadOn: ['page', 'filters', 'sort'],
    load: async ({ page, pageSize, filters, sort }) =>
      rowsOf(
        await logsApi.list({
          page,
          pageSize,
          keyword: filters.keyword.trim() || undefined,
          action: filters.action,
          startDate: filters.range?.[0].format('YYYY-MM-DD'),
          endDate: filters.range?.[1].format('YYYY-MM-DD'),
          sort: sort.field,
          order: sort.order,
        }),
      ),
    onError: (e) => toast.error(errorText(e, '获取操作日志失败')),
  });

  const search = () => {
    list.table.onChange({ current: 1 }, {}, {});
    list.applyFilters({ ...draft });
  };

  return (
    <PageContainer
      title="操作日志"
      description="记录所有管理员、代理商、客户的关键操作行为"
      breadcrumb={[{ title: '总后台', href: '/admin/dashboard' }, { title: '操作日志' }]}
      extra={
        <Button
          icon={<ReloadOutlined />}
          onClick={() => {
            list.reload();
            figures.reload();
          }}
        >
          刷新
        </Button>
      }
    >
      {figures.failed ? (
        <LoadError text="日志统计加载失败" onRetry={figures.reload} />
      ) : (
        <FigureRow
          items={[
            { label: '总操作日志', value: figures.stats.totalLogs, color: palette.primary },
            { label: '今日操作', value: figures.stats.todayLogs, color: readable(palette.green) },
          ]}
        />
      )}
      <Card>
        <Space wrap style={{ marginBottom: 16 }}>
          <Input
            allowClear
            prefix={<SearchOutlined />}
            placeholder="搜索关键词"
            style={{ width: 240 }}
            value={draft.keyword}
            onChange={(e) => setDraft({ ...draft, keyword: e.target.value })}
            onPressEnter={search}
          />
          <Select
            aria-label="操作类型"
            allowClear
            placeholder="操作类型"
            style={{ width: 140 }}
            value={draft.action}
            onChange={(v?: string) => setDraft({ ...draft, action: v })}
            options={LOG_ACTIONS.map((a) => ({ value: a, label: a }))}
          />
          <LogDateRange value={draft.range ?? null} onChange={(range) => setDraft({ ...draft, range })} />
          <Button type="primary" icon={<SearchOutlined />} onClick={search}>
            查询
          </Button>
        </Space>
        {list.failed ? <LoadError text="操作日志加载失败" onRetry={list.reload} /> : null}
        <LogTable table={list.table} sort={list.sort} />
      </Card>
    </PageContainer>
  );
}
