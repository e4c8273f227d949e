// The ticket desk both back offices share: filters, list and drawer.

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Button, Card, Select, Skeleton, Space } from 'antd';
// The search box alone, not the whole input family (text area, password, one-time code).
import Search from 'antd/es/input/Search';
import { ReloadOutlined } from '@ant-design/icons';
import LoadError from '@/components/LoadError';
import PageContainer from '@/components/PageContainer';
import { useAuth } from '@/components/AuthProvider';
import { useTicketActions } from '@/components/agent/tickets/useTicketActions';
import TicketCounters from '@/components/tickets/TicketCounters';
import { searchTickets, type AgentTicket } from '@/lib/agent/rules';
import { rowsOf } from '@/lib/lists';
import { CUSTOMER_CATEGORIES, TICKET_STATES, ticketsApi } from '@/lib/endpoints/tickets';
import { toast } from '@/lib/toast';
import { useListPage, type ListQuery } from '@/lib/useListPage';
import { vocabOptions } from '@/lib/vocabulary';

// The table (with its tags and tooltips) comes with the first rows; the drawer when opened.
const AgentTicketTable = dynamic(() => import('@/components/agent/tickets/AgentTicketTable'), { ssr: false, loading: TableSkeleton });
const AgentTicketDrawer = dynamic(() => import('@/components/agent/tickets/AgentTicketDrawer'), { ssr: false });

function TableSkeleton() {
  return <Skeleton active title={false} paragraph={{ rows: 6 }} />;
}

interface Filters {
  search: string;
  status?: string;
  category?: string;
}

// The search box filters the loaded page; state and category are asked of the server.
const shown = (rows: AgentTicket[], q: ListQuery<Filters>) => searchTickets(rows, q.filters.search);

interface Props {
  /** `agent`: the tickets of the agent's customers; `platform`: every ticket, for administrators. */
  scope: 'agent' | 'platform';
}

/** The ticket list with its filters, accept action and handling drawer. */
export default function TicketDesk({ scope }: Props) {
  const { user } = useAuth();
  const platform = scope === 'platform';
  // The platform's list asks for no agent: the server answers every ticket to administrators.
  const agentId = platform ? undefined : user?.id;
  const [open, setOpen] = useState<AgentTicket | null>(null);
  const actions = useTicketActions(user);

  const list = useListPage<AgentTicket, Filters>({
    ready: platform ? Boolean(user) : agentId !== undefined && agentId !== null,
    filters: { search: '' },
    sort: { field: 'createdAt', order: 'descend' },
    pageSize: 10,
    // The platform pages the tickets, so it also sorts them.
    reloadOn: ['page', 'sort'],
    load: async ({ page, pageSize, filters, sort }) =>
      rowsOf(
        await ticketsApi.list({
          agentId: agentId ?? undefined,
          page,
          pageSize,
          status: filters.status,
          category: filters.category,
          sort: sort.field,
          order: sort.order,
        }),
      ),
    onError: () => toast.error('获取工单列表失败'),
    view: shown,
  });
  const { filters, setFilters } = list;

  // A new state or category asks again, from the first page.
  const refilter = (next: Filters) => {
    list.table.onChange({ current: 1 }, {}, {});
    list.applyFilters(next);
  };

  const accept = async (t: AgentTicket) => {
    if (await actions.accept(t)) list.reload();
  };

  return (
    <PageContainer
      title="工单处理"
      description={platform ? '处理全平台工单：各代理商的客户与平台直客提交的工单' : '管理客户提交的工单，审批功能开通申请，处理技术支持请求'}
      breadcrumb={
        platform
          ? [{ title: '管理后台', href: '/admin/dashboard' }, { title: '工单处理' }]
          : [{ title: '代理后台', href: '/agent/dashboard' }, { title: '工单处理' }]
      }
    >
      <TicketCounters rows={list.rows} />
      <Card
        extra={
          <Space wrap>
            <Search
              allowClear
              placeholder="搜索编号/标题/申请人"
              style={{ width: 240 }}
              value={filters.search}
              onChange={(e) => setFilters({ ...filters, search: e.target.value })}
            />
            <Select
              aria-label="状态筛选"
              style={{ width: 130 }}
              value={filters.status ?? 'all'}
              onChange={(v: string) => refilter({ ...filters, status: v === 'all' ? undefined : v })}
              options={vocabOptions(TICKET_STATES, { value: 'all', label: '全部状态' })}
            />
            <Select
              aria-label="分类筛选"
              style={{ width: 140 }}
              value={filters.category ?? 'all'}
              onChange={(v: string) => refilter({ ...filters, category: v === 'all' ? undefined : v })}
              options={vocabOptions(CUSTOMER_CATEGORIES, { value: 'all', label: '全部分类' })}
            />
            <Button icon={<ReloadOutlined />} onClick={list.reload}>
              刷新
            </Button>
          </Space>
        }
        title="工单列表"
      >
        {list.failed ? <LoadError text="工单列表加载失败" onRetry={list.reload} /> : null}
        <AgentTicketTable table={list.table} sort={list.sort} showAgent={platform} onOpen={setOpen} onAccept={(t) => void accept(t)} />
      </Card>
      <AgentTicketDrawer ticket={open} user={user} onClose={() => setOpen(null)} onChanged={list.reload} />
    </PageContainer>
  );
}
