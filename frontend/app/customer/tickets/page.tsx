'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Button, Card, Select, Space } from 'antd';
// The search box alone, not the whole input family (text area, password, one-time code).
import Search from 'antd/es/input/Search';
import { PlusOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import { useAuth } from '@/components/AuthProvider';
import TicketCounters from '@/components/tickets/TicketCounters';
import TicketTable from '@/components/tickets/TicketTable';
import { rowsOf } from '@/lib/lists';
import { TICKET_STATES, ticketsApi } from '@/lib/endpoints/tickets';
import { errorText } from '@/lib/errors';
import { toast } from '@/lib/toast';
import { filterTickets, sortTickets, type SortField, type TicketFilters, type TicketRow } from '@/lib/tickets/rules';
import { useListPage, type ListQuery } from '@/lib/useListPage';
import { vocabOptions } from '@/lib/vocabulary';

// Dialogs and drawers open later; they load after the page.
const NewTicketDialog = dynamic(() => import('@/components/tickets/NewTicketDialog'), { ssr: false });
const TicketDrawer = dynamic(() => import('@/components/tickets/TicketDrawer'), { ssr: false });

// Search and state filter the loaded page; sorting is applied to it too, and a change of it reloads.
const shownTickets = (rows: TicketRow[], q: ListQuery<TicketFilters, SortField>) =>
  sortTickets(filterTickets(rows, q.filters.search, q.filters.state), q.sort.field, q.sort.order);

export default function CustomerTicketsPage() {
  const { user } = useAuth();
  const [creating, setCreating] = useState(false);
  const [detail, setDetail] = useState<TicketRow | null>(null);
  const userId = user?.id;

  const list = useListPage<TicketRow, TicketFilters, SortField>({
    ready: userId !== undefined && userId !== null,
    pageSize: 20,
    filters: { search: '' },
    sort: { field: 'createdAt', order: 'descend' },
    reloadOn: ['page', 'sort'],
    load: async ({ page, pageSize }) => rowsOf(await ticketsApi.list({ userId, page, pageSize })),
    onError: (e) => toast.error(errorText(e, '获取工单失败，请稍后重试')),
    view: shownTickets,
  });
  const { filters, setFilters } = list;

  return (
    <PageContainer
      title="我的工单"
      description="提交和管理您的服务工单，我们的客服团队将尽快为您处理"
      breadcrumb={[{ title: '工单管理' }]}
    >
      <TicketCounters rows={list.rows} />
      <Card
        title="工单列表"
        extra={
          <Space wrap>
            <Search
              allowClear
              placeholder="搜索编号或标题"
              style={{ width: 220 }}
              value={filters.search}
              onChange={(e) => setFilters({ ...filters, search: e.target.value })}
            />
            <Select
              aria-label="状态筛选"
              style={{ width: 130 }}
              value={filters.state ?? 'all'}
              onChange={(v: string) => setFilters({ ...filters, state: v === 'all' ? undefined : v })}
              options={vocabOptions(TICKET_STATES, { value: 'all', label: '全部状态' })}
            />
            <Button type="primary" icon={<PlusOutlined />} onClick={() => setCreating(true)}>
              提交工单
            </Button>
          </Space>
        }
      >
        <TicketTable table={list.table} onOpen={setDetail} />
      </Card>
      <NewTicketDialog open={creating} userId={userId ?? undefined} onClose={() => setCreating(false)} onCreated={list.reload} />
      <TicketDrawer ticket={detail} user={user} onClose={() => setDetail(null)} />
    </PageContainer>
  );
}
