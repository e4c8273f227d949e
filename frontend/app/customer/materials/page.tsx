'use client';

import { useCallback, useEffect, useMemo, useState } from 'react';
import { Button, Card, Empty, Image, Input, Modal, Popconfirm, Select, Space, Table, Tag, Tooltip, Typography } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import { CopyOutlined, DeleteOutlined, DownloadOutlined, EyeOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import CategoryIcon from '@/components/workspace/CategoryIcon';
import { materialsApi } from '@/lib/endpoints/materials';
import { resolveMediaUrl } from '@/lib/config';
import { toast } from '@/lib/toast';
import {
  MATERIAL_CATEGORIES,
  categoryOf,
  downloadPlan,
  filterMaterials,
  kindOf,
  mediaAddress,
  toMaterialView,
  type DownloadState,
  type MaterialRecord,
  type MaterialView,
} from '@/lib/materials/rules';
import { runDownload } from '@/lib/materials/download';
import { palette } from '@/lib/theme';

function CategoryTag({ category }: { category: string }) {
  const c = categoryOf(category);
  return <Tag color={c?.color}>{c?.label ?? category}</Tag>;
}

function StateTag({ m }: { m: MaterialView }) {
  return m.downloadedAt ? <Tag color="green">已下载</Tag> : <Tag color="blue">未下载</Tag>;
}

export default function MaterialsPage() {
  const [list, setList] = useState<MaterialView[]>([]);
  const [loading, setLoading] = useState(true);
  const [search, setSearch] = useState('');
  const [category, setCategory] = useState<string | undefined>();
  const [state, setState] = useState<DownloadState | undefined>();
  const [view, setView] = useState<'list' | 'grid'>('list');
  const [preview, setPreview] = useState<MaterialView | null>(null);

  const load = useCallback(async () => {
    try {
      const page = await materialsApi.list({ page: '1', pageSize: '1000' });
      const rows = Array.isArray(page?.list) ? page.list : [];
      setList(rows.map((r: MaterialRecord) => toMaterialView(r)));
    } catch {
      toast.error('加载素材失败，请刷新重试', 'materials-load');
    } finally {
      setLoading(false);
    }
  }, []);

  // Results saved by the content factory in another window show up without a manual reload.
  useEffect(() => {
    void load();
    const onFocus = () => void load();
    const onVisible = () => {
      if (document.visibilityState === 'visible') void load();
    };
    window.addEventListener('focus', onFocus);
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      window.removeEventListener('focus', onFocus);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, [load]);

  const shown = useMemo(() => filterMaterials(list, search, category, state), [list, search, category, state]);

  const download = async (m: MaterialView) => {
    const plan = downloadPlan(m);
    if (plan.kind === 'images') toast.success(`正在下载 ${plan.files.length} 张图片`);
    await runDownload(plan);
    if (plan.kind !== 'images') toast.success('已下载');
    const at = new Date().toISOString();
    try {
      await materialsApi.markDownloaded(m.id, at);
      setList((rows) => rows.map((r) => (r.id === m.id ? { ...r, downloadedAt: at } : r)));
      setPreview((p) => (p && p.id === m.id ? { ...p, downloadedAt: at } : p));
    } catch {
      // The mark is a convenience; a failure is not worth a message.
    }
  };

  const copy = async (m: MaterialView) => {
    try {
      await navigator.clipboard.writeText(m.content);
      toast.success('已复制到剪贴板');
    } catch {
      toast.error('复制失败');
    }
  };

  const remove = async (m: MaterialView) => {
    try {
      await materialsApi.remove(m.id);
      setList((rows) => rows.filter((r) => r.id !== m.id));
      toast.success('已删除');
    } catch {
      toast.error('删除失败');
    }
  };

  const deleteConfirm = (m: MaterialView, child: React.ReactNode) => (
    <Popconfirm title="确定删除？" okText="确定" cancelText="取消" onConfirm={() => remove(m)}>
      {child}
    </Popconfirm>
  );

  const columns: ColumnsType<MaterialView> = [
    {
      title: '标题',
      dataIndex: 'title',
      render: (_, m) => (
        <Space>
          <CategoryIcon category={m.category} />
          <span>{m.title}</span>
        </Space>
      ),
    },
    { title: '分类', dataIndex: 'category', width: 140, render: (_, m) => <CategoryTag category={m.category} /> },
    {
      title: '内容预览',
      key: 'preview',
      render: (_, m) => {
        if (m.images.length > 0) {
          return (
            <Space size={4} data-testid="thumbnails">
              <Image.PreviewGroup>
                {m.images.slice(0, 3).map((src, i) => (
                  <Image key={i} src={resolveMediaUrl(src)} width={60} height={60} style={{ objectFit: 'cover', borderRadius: 6 }} alt={`${m.title} ${i + 1}`} />
                ))}
              </Image.PreviewGroup>
              {m.images.length > 3 ? <Tag>{`+${m.images.length - 3}`}</Tag> : null}
            </Space>
          );
        }
        if (mediaAddress(m)) {
          return <Image src={resolveMediaUrl(m.content)} width={60} height={60} style={{ objectFit: 'cover' }} alt={m.title} />;
        }
        return (
          <Typography.Paragraph ellipsis={{ rows: 2 }} style={{ margin: 0, maxWidth: 360 }}>
            {m.content}
          </Typography.Paragraph>
        );
      },
    },
    { title: '状态', key: 'state', width: 90, render: (_, m) => <StateTag m={m} /> },
    {
      title: '创建时间',
      dataIndex: 'timestamp',
      width: 180,
      render: (t: number) => (t ? new Date(t).toLocaleString('zh-CN') : ''),
    },
    {
      title: '操作',
      key: 'actions',
      width: 240,
      render: (_, m) => (
        <Space size={0}>
          <Button type="link" size="small" onClick={() => setPreview(m)}>
            预览
          </Button>
          <Button type="link" size="small" onClick={() => void download(m)}>
            下载
          </Button>
          <Button type="link" size="small" onClick={() => void copy(m)}>
            复制
          </Button>
          {deleteConfirm(
            m,
            <Button type="link" size="small" danger>
              删除
            </Button>,
          )}
        </Space>
      ),
    },
  ];

  const grid = (
    <div style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(280px, 1fr))', gap: 16 }}>
      {shown.map((m) => (
        <Card
          key={m.id}
          data-testid="material-card"
          cover={
            <div style={{ height: 160, position: 'relative', background: palette.layout, display: 'flex', alignItems: 'center', justifyContent: 'center', overflow: 'hidden' }}>
              {m.images.length > 0 ? (
                // eslint-disable-next-line @next/next/no-img-element
                <img src={resolveMediaUrl(m.images[0])} alt={m.title} style={{ width: '100%', height: '100%', objectFit: 'cover' }} />
              ) : (
                <CategoryIcon category={m.category} style={{ fontSize: 48 }} />
              )}
              <div style={{ position: 'absolute', top: 8, left: 8 }}>
                <CategoryTag category={m.category} />
              </div>
              <div style={{ position: 'absolute', top: 8, right: 0 }}>
                <StateTag m={m} />
              </div>
            </div>
          }
          actions={[
            <Tooltip title="预览" key="p">
              <EyeOutlined onClick={() => setPreview(m)} />
            </Tooltip>,
            <Tooltip title="复制" key="c">
              <CopyOutlined onClick={() => void copy(m)} />
            </Tooltip>,
            deleteConfirm(
              m,
              <Tooltip title="删除">
                <DeleteOutlined />
              </Tooltip>,
            ),
          ]}
        >
          <Typography.Text strong ellipsis style={{ display: 'block' }}>
            {m.title}
          </Typography.Text>
          <Typography.Paragraph type="secondary" ellipsis={{ rows: 2 }} style={{ margin: '4px 0' }}>
            {m.content}
          </Typography.Paragraph>
          <Typography.Text type="secondary" style={{ fontSize: 12 }}>
            {m.timestamp ? new Date(m.timestamp).toLocaleDateString('zh-CN') : ''}
          </Typography.Text>
        </Card>
      ))}
    </div>
  );

  const p = preview;
  return (
    <PageContainer
      title="内容中心"
      description="管理和使用您的AI生成内容，支持预览、下载，与AI创作工厂无缝对接"
      breadcrumb={[{ title: '内容中心' }]}
      loading={loading}
      skeletonType="table"
    >
      <Card style={{ marginBottom: 16 }}>
        <Space wrap>
          <Input.Search
            allowClear
            placeholder="搜索素材标题或内容"
            style={{ width: 260 }}
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
          <Select
            allowClear
            placeholder="选择分类"
            style={{ width: 180 }}
            value={category}
            onChange={(v: string | undefined) => setCategory(v === 'all' ? undefined : v)}
            options={[{ value: 'all', label: '全部分类' }, ...MATERIAL_CATEGORIES.map((c) => ({ value: c.value, label: c.label }))]}
          />
          <Select
            allowClear
            placeholder="选择状态"
            style={{ width: 140 }}
            value={state}
            onChange={(v: string | undefined) => setState(v === 'all' || !v ? undefined : (v as DownloadState))}
            options={[
              { value: 'all', label: '全部状态' },
              { value: 'undownloaded', label: '未下载' },
              { value: 'downloaded', label: '已下载' },
            ]}
          />
          <Select
            style={{ width: 100 }}
            value={view}
            onChange={setView}
            options={[
              { value: 'list', label: '列表' },
              { value: 'grid', label: '网格' },
            ]}
          />
        </Space>
      </Card>

      {shown.length === 0 ? (
        <Card>
          <Empty description="暂无素材数据，前往AI创作工厂开始创作吧" />
        </Card>
      ) : view === 'list' ? (
        <Card>
          <Table<MaterialView>
            rowKey="id"
            columns={columns}
            dataSource={shown}
            pagination={{ pageSize: 10, showSizeChanger: true, showQuickJumper: true, showTotal: (t) => `共 ${t} 条` }}
          />
        </Card>
      ) : (
        grid
      )}

      <Modal
        open={!!p}
        width={800}
        title={p?.title}
        onCancel={() => setPreview(null)}
        footer={
          p
            ? [
                <Button key="copy" icon={<CopyOutlined />} onClick={() => void copy(p)}>
                  复制
                </Button>,
                <Button key="download" icon={<DownloadOutlined />} onClick={() => void download(p)}>
                  下载
                </Button>,
                <Button key="close" type="primary" onClick={() => setPreview(null)}>
                  关闭
                </Button>,
              ]
            : null
        }
      >
        {p ? (
          <div>
            <Space style={{ marginBottom: 12 }}>
              <CategoryTag category={p.category} />
              <StateTag m={p} />
              {p.images.length > 0 ? <Tag color="orange">{`${p.images.length} 张图片`}</Tag> : null}
            </Space>
            {p.images.length > 0 ? (
              <div style={{ display: 'grid', gridTemplateColumns: 'repeat(3, 1fr)', gap: 8 }}>
                <Image.PreviewGroup>
                  {p.images.map((src, i) => (
                    <Image key={i} src={resolveMediaUrl(src)} alt={`${p.title} ${i + 1}`} style={{ width: '100%', objectFit: 'cover' }} />
                  ))}
                </Image.PreviewGroup>
              </div>
            ) : mediaAddress(p) && kindOf(p.category) === 'video' ? (
              <video src={resolveMediaUrl(p.content)} controls style={{ width: '100%', maxHeight: 400 }} />
            ) : mediaAddress(p) ? (
              <Image src={resolveMediaUrl(p.content)} alt={p.title} style={{ maxWidth: '100%' }} />
            ) : (
              <div style={{ whiteSpace: 'pre-wrap', maxHeight: 400, overflowY: 'auto', background: palette.layout, padding: 12, borderRadius: 8 }}>
                {p.content}
              </div>
            )}
            {p.images.length > 0 && p.content ? (
              <div style={{ marginTop: 12, background: palette.layout, padding: 12, borderRadius: 8 }}>
                <div style={{ fontWeight: 600, marginBottom: 4 }}>文案内容：</div>
                <div style={{ whiteSpace: 'pre-wrap' }}>{p.content}</div>
              </div>
            ) : null}
          </div>
        ) : null}
      </Modal>
    </PageContainer>
  );
}
