'use client';

import dynamic from 'next/dynamic';
import { useMemo, useState } from 'react';
import { Button, Card, Input, Skeleton, Space, Tabs } from 'antd';
import { PlusOutlined, ReloadOutlined, SearchOutlined } from '@ant-design/icons';
import LoadError from '@/components/LoadError';
import PageContainer from '@/components/PageContainer';
import FigureRow from '@/components/FigureRow';
import { useProviders } from '@/components/admin/providers/useProviders';
import { filterProviders, providerFigures } from '@/lib/admin/system';
import { providersApi, type AiProvider } from '@/lib/endpoints/adminSystem';
import { errorText } from '@/lib/errors';
import * as palette from '@/lib/palette';
import { toast } from '@/lib/toast';
import { readable } from '@/lib/contrast';

const ProviderTable = dynamic(() => import('@/components/admin/providers/ProviderTable'), {
  ssr: false,
  loading: () => <Skeleton active title={false} paragraph={{ rows: 6 }} />,
});
const ProviderDialog = dynamic(() => import('@/components/admin/providers/ProviderDialog'), { ssr: false });

export default function AdminProvidersPage() {
  const providers = useProviders();
  const [search, setSearch] = useState('');
  const [category, setCategory] = useState('all');
  const [dialog, setDialog] = useState<{ editing: AiProvider | null } | null>(null);
  const [switching, setSwitching] = useState<Set<AiProvider['id']>>(new Set());

  const shown = useMemo(
    () => filterProviders(providers.rows, search, category, providers.types),
    [providers.rows, search, category, providers.types],
  );
  const figures = providerFigures(providers.rows);

  const toggle = async (p: AiProvider) => {
    setSwitching((s) => new Set(s).add(p.id));
    try {
      await providersApi.toggle(p.id);
      toast.success(`${p.name} ${p.enabled ? '已停用' : '已启用'}`);
      providers.setRows((rows) => rows.map((r) => (r.id === p.id ? { ...r, enabled: !p.enabled } : r)));
    } catch (e) {
      toast.error(errorText(e, '切换失败'));
    } finally {
      setSwitching((s) => {
        const next = new Set(s);
        next.delete(p.id);
        return next;
      });
    }
  };

  const remove = async (p: AiProvider) => {
    try {
      await providersApi.remove(p.id);
      toast.success('已删除');
      providers.reload();
    } catch (e) {
      toast.error(errorText(e, '删除失败'));
    }
  };

  return (
    <PageContainer
      title="API 服务商"
      description="配置 AI 模型、视频、图像、语音、数字人等服务商；只有启用的服务商才会向客户端开放"
      breadcrumb={[{ title: '总后台', href: '/admin/dashboard' }, { title: 'API 服务商' }]}
      extra={
        <Space>
          <Button icon={<ReloadOutlined />} onClick={providers.reload}>
            刷新
          </Button>
          <Button type="primary" icon={<PlusOutlined />} onClick={() => setDialog({ editing: null })}>
            新增服务商
          </Button>
        </Space>
      }
    >
      <FigureRow
        loading={providers.loading && providers.rows.length === 0}
        failed={providers.failed}
        items={[
          { label: '服务商总数', value: figures.total, color: palette.primary },
          { label: '已启用', value: figures.enabled, color: readable(palette.green) },
          { label: '客户端可见', value: figures.visible, color: palette.geekblue },
          { label: '客户端可配置', value: figures.configurable, suffix: '启用 + 可见', color: readable(palette.orange) },
        ]}
      />
      <Card>
        <div style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center', gap: 16, flexWrap: 'wrap' }}>
          <Tabs
            activeKey={category}
            onChange={setCategory}
            style={{ flex: 1, minWidth: 300 }}
            items={[{ key: 'all', label: '全部分类' }, ...providers.categories.map((c) => ({ key: c.key, label: c.name }))]}
          />
          <Space>
            <Input
              allowClear
              prefix={<SearchOutlined />}
              placeholder="搜索名称/类型"
              style={{ width: 240 }}
              value={search}
              onChange={(e) => setSearch(e.target.value)}
            />
            <span style={{ color: palette.textSecondary }}>共 {shown.length} 个</span>
          </Space>
        </div>
        {providers.failed ? <LoadError text="服务商列表加载失败" onRetry={providers.reload} /> : null}
        <ProviderTable
          rows={shown}
          loading={providers.loading}
          categories={providers.categories}
          types={providers.types}
          switching={switching}
          onToggle={(p) => void toggle(p)}
          onEdit={(p) => setDialog({ editing: p })}
          onDelete={(p) => void remove(p)}
        />
      </Card>
      {dialog ? (
        <ProviderDialog
          editing={dialog.editing}
          types={providers.types}
          onClose={() => setDialog(null)}
          onSaved={providers.reload}
        />
      ) : null}
    </PageContainer>
  );
}
