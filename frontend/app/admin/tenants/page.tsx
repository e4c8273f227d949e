'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Button, Card, Input, Select, Skeleton, Space } from 'antd';
import { PlusOutlined, ReloadOutlined, SearchOutlined } from '@ant-design/icons';
import LoadError from '@/components/LoadError';
import PageContainer from '@/components/PageContainer';
import CustomerFigures from '@/components/admin/customers/CustomerFigures';
import { useCustomerActions } from '@/components/admin/customers/useCustomerActions';
import { useFeatureDefinitions } from '@/components/admin/customers/useFeatureDefinitions';
import { usePlatformFigures } from '@/components/admin/usePlatformFigures';
import { useInitialPassword } from '@/components/agent/useInitialPassword';
import { CUSTOMER_FILTER } from '@/lib/admin/rules';
import { adminApi, type AdminCustomer } from '@/lib/endpoints/admin';
import { errorText } from '@/lib/errors';
import { toast } from '@/lib/toast';
import { useListPage } from '@/lib/useListPage';
import { vocabOptions } from '@/lib/vocabulary';

const CustomerTable = dynamic(() => import('@/components/admin/customers/CustomerTable'), { ssr: false, loading: TableSkeleton });
const OpenCustomerDialog = dynamic(() => import('@/components/admin/customers/OpenCustomerDialog'), { ssr: false });
const CustomerDrawer = dynamic(() => import('@/components/admin/customers/CustomerDrawer'), { ssr: false });
const ResetResultDialog = dynamic(() => import('@/components/admin/customers/ResetResultDialog'), { ssr: false });

function TableSkeleton() {
  return <Skeleton active title={false} paragraph={{ rows: 6 }} />;
}

interface Filters {
  keyword: string;
  status: string;
}

const ALL = { keyword: '', status: '' };

export default function AdminTenantsPage() {
  const initialPassword = useInitialPassword();
  const figures = usePlatformFigures();
  const definitions = useFeatureDefinitions();
  const [draft, setDraft] = useState<Filters>(ALL);
  const [opening, setOpening] = useState(false);
  const [detail, setDetail] = useState<AdminCustomer | null>(null);

  // The server pages the customers and counts them all.
  const list = useListPage<AdminCustomer, Filters>({
    onRestore: setDraft,
    filters: ALL,
    sort: { field: 'createdAt', order: 'descend' },
    pageSize: 10,
    // The platform pages the list, so it also sorts it.
    reloadOn: ['page', 'filters', 'sort'],
    load: ({ page, pageSize, filters, sort }) =>
      adminApi.customers({
        keyword: filters.keyword.trim() || undefined,
        status: filters.status || undefined,
        page,
        pageSize,
        sort: sort.field,
        order: sort.order,
      }),
    onError: (e) => toast.error(errorText(e, '操作失败')),
  });

  const reloadAll = () => {
    list.reload();
    figures.reload();
  };
  const actions = useCustomerActions(reloadAll, initialPassword);

  const search = () => {
    list.table.onChange({ current: 1 }, {}, {});
    list.applyFilters({ ...draft });
  };

  return (
    <PageContainer
      title="客户管理"
      description="统一管理所有客户：开通账号、设置功能、冻结/解冻、重置密码"
      extra={
        <Space>
          <Button icon={<ReloadOutlined />} onClick={reloadAll}>
            刷新
          </Button>
          <Button type="primary" icon={<PlusOutlined />} onClick={() => setOpening(true)}>
            开通客户
          </Button>
        </Space>
      }
    >
      {figures.failed ? <LoadError text="客户统计加载失败" onRetry={figures.reload} /> : <CustomerFigures f={figures.figures} loading={figures.loading} />}
      <Card>
        <Space wrap style={{ marginBottom: 16 }}>
          <Input
            allowClear
            prefix={<SearchOutlined />}
            placeholder="搜索姓名或手机号"
            style={{ width: 240 }}
            value={draft.keyword}
            onChange={(e) => setDraft({ ...draft, keyword: e.target.value })}
            onPressEnter={search}
          />
          <Select
            aria-label="状态筛选"
            style={{ width: 130 }}
            value={draft.status}
            onChange={(v: string) => setDraft({ ...draft, status: v })}
            options={vocabOptions(CUSTOMER_FILTER, { value: '', label: '全部状态' })}
          />
          <Button type="primary" icon={<SearchOutlined />} onClick={search}>
            查询
          </Button>
        </Space>
        {list.failed ? <LoadError text="客户列表加载失败" onRetry={list.reload} /> : null}
        <CustomerTable
          sort={list.sort}
          table={list.table}
          definitions={definitions}
          initialPassword={initialPassword}
          onDetail={setDetail}
          onToggle={(c) => void actions.toggle(c)}
          onResetPassword={(c) => void actions.resetPassword(c)}
        />
      </Card>
      {opening ? <OpenCustomerDialog open initialPassword={initialPassword} onClose={() => setOpening(false)} onSaved={reloadAll} /> : null}
      {detail ? <CustomerDrawer customer={detail} definitions={definitions} onClose={() => setDetail(null)} onSaved={reloadAll} /> : null}
      {actions.resetResult ? <ResetResultDialog result={actions.resetResult} onClose={actions.closeReset} /> : null}
    </PageContainer>
  );
}
