'use client';

import dynamic from 'next/dynamic';
import { useEffect, useState } from 'react';
import { Card, Empty, Skeleton } from 'antd';
import PageContainer from '@/components/PageContainer';
import MaterialFilters, { type MaterialLayout } from '@/components/materials/MaterialFilters';
import MaterialGrid from '@/components/materials/MaterialGrid';
import { useMaterialActions } from '@/components/materials/useMaterialActions';
import { materialsApi } from '@/lib/endpoints/materials';
import { filterMaterials, toMaterialView, type MaterialFilters as Filters, type MaterialView } from '@/lib/materials/rules';
import { toast } from '@/lib/toast';
import { useListPage } from '@/lib/useListPage';

// Dialogs and drawers open later; they load after the page.
// The list view brings images with their previewer and the table; it loads alongside the rows.
const MaterialTable = dynamic(() => import('@/components/materials/MaterialTable'), { ssr: false, loading: () => <Skeleton active title={false} paragraph={{ rows: 6 }} /> });
const MaterialPreview = dynamic(() => import('@/components/materials/MaterialPreview'), { ssr: false });

// The whole library is loaded once; search, category and state filter it in the page.
async function loadMaterials() {
  const page = await materialsApi.list({ page: '1', pageSize: '1000' });
  return { rows: (Array.isArray(page?.list) ? page.list : []).map((r) => toMaterialView(r)) };
}

export default function MaterialsPage() {
  const [layout, setLayout] = useState<MaterialLayout>('list');
  const [preview, setPreview] = useState<MaterialView | null>(null);
  const list = useListPage<MaterialView, Filters>({
    filters: { search: '' },
    sort: { field: 'timestamp', order: 'descend' },
    reloadOn: [],
    load: loadMaterials,
    onError: () => toast.error('加载素材失败，请刷新重试', 'materials-load'),
    view: (rows, q) => filterMaterials(rows, q.filters.search, q.filters.category, q.filters.state),
  });
  const actions = useMaterialActions(list.setRows, setPreview);
  const { reload } = list;

  // Results saved by the content factory in another window show up without a manual reload.
  useEffect(() => {
    const onFocus = () => reload();
    const onVisible = () => {
      if (document.visibilityState === 'visible') reload();
    };
    window.addEventListener('focus', onFocus);
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      window.removeEventListener('focus', onFocus);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, [reload]);

  const shown = list.table.dataSource;
  return (
    <PageContainer
      title="内容中心"
      description="管理和使用您的AI生成内容，支持预览、下载，与AI创作工厂无缝对接"
      breadcrumb={[{ title: '内容中心' }]}
      loading={!list.loaded}
      skeletonType="table"
    >
      <MaterialFilters filters={list.filters} onFilters={list.setFilters} layout={layout} onLayout={setLayout} />
      {shown.length === 0 ? (
        <Card>
          <Empty description="暂无素材数据，前往AI创作工厂开始创作吧" />
        </Card>
      ) : layout === 'list' ? (
        <Card>
          <MaterialTable table={list.table} actions={actions} onPreview={setPreview} />
        </Card>
      ) : (
        <MaterialGrid items={shown} actions={actions} onPreview={setPreview} />
      )}
      <MaterialPreview item={preview} actions={actions} onClose={() => setPreview(null)} />
    </PageContainer>
  );
}
