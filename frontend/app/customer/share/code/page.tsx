'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Button, Card, Space } from 'antd';
import { PlusOutlined, ReloadOutlined } from '@ant-design/icons';
import LoadError from '@/components/LoadError';
import PageContainer from '@/components/PageContainer';
import CodeTable from '@/components/share/CodeTable';
import { useCodeActions } from '@/components/share/useCodeActions';
import { shareApi } from '@/lib/endpoints/share';
import { codeView, type CodeRow } from '@/lib/share/rules';
import { useListPage } from '@/lib/useListPage';

// Dialogs open later; they load after the page.
const NewCodeDialog = dynamic(() => import('@/components/share/NewCodeDialog'), { ssr: false });
const CodeViewer = dynamic(() => import('@/components/share/CodeViewer'), { ssr: false });

export default function ShareCodePage() {
  const [creating, setCreating] = useState(false);
  const [viewing, setViewing] = useState<CodeRow | null>(null);

  // The server pages and sorts (by time or by a count); a failed load says so.
  const list = useListPage<CodeRow, Record<string, never>>({
    filters: {},
    sort: { field: 'createdAt', order: 'descend' },
    pageSize: 10,
    reloadOn: ['page', 'sort'],
    load: async (q) => {
      const { rows, total } = await shareApi.codes({ page: q.page, pageSize: q.pageSize, sort: q.sort.field, order: q.sort.order });
      return { rows: rows.map(codeView), total };
    },
  });
  const actions = useCodeActions(list.reload);

  return (
    <PageContainer
      title="平台转发二维码"
      description="粘贴已发布视频的转发链接，生成对应平台的转发二维码；他人用该平台App扫码即可一键转发"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '推荐分享' }, { title: '转发二维码' }]}
      extra={
        <Space wrap>
          <Button icon={<ReloadOutlined />} onClick={list.reload}>
            刷新
          </Button>
          <Button type="primary" icon={<PlusOutlined />} onClick={() => setCreating(true)}>
            创建转发二维码
          </Button>
        </Space>
      }
    >
      <Card>
        {list.failed ? <LoadError text="转发二维码加载失败" onRetry={list.reload} /> : null}
        <CodeTable
          table={list.table}
          failed={list.failed}
          onView={setViewing}
          onCopy={(row) => void actions.copy(row)}
          onDownload={(row) => void actions.download(row)}
          onDelete={actions.remove}
        />
      </Card>
      <NewCodeDialog open={creating} onClose={() => setCreating(false)} onCreated={list.reload} />
      <CodeViewer
        code={viewing}
        onClose={() => setViewing(null)}
        onCopy={(row) => void actions.copy(row)}
        onDownload={(row) => void actions.download(row)}
      />
      {actions.holder}
    </PageContainer>
  );
}
