// The material library as a table.

import { Button, Image, Space, Tag, Typography } from 'antd';
import Table from '@/components/LazyTable';
import type { ColumnsType } from 'antd/es/table';
import CategoryIcon from '@/components/workspace/CategoryIcon';
import { resolveMediaUrl } from '@/lib/config';
import { mediaAddress, type MaterialView } from '@/lib/materials/rules';
import type { TableBinding } from '@/lib/useListPage';
import DeleteConfirm from './DeleteConfirm';
import { CategoryTag, DownloadTag } from './MaterialTags';
import type { MaterialActions } from './useMaterialActions';

function ContentPreview({ m }: { m: MaterialView }) {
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
  if (m.videos.length) {
    return <Tag color="magenta">视频</Tag>;
  }
  if (mediaAddress(m)) {
    return <Image src={resolveMediaUrl(m.content)} width={60} height={60} style={{ objectFit: 'cover' }} alt={m.title} />;
  }
  return (
    <Typography.Paragraph ellipsis={{ rows: 2 }} style={{ margin: 0, maxWidth: 360 }}>
      {m.content}
    </Typography.Paragraph>
  );
}

interface Props {
  table: TableBinding<MaterialView>;
  actions: MaterialActions;
  onPreview: (m: MaterialView) => void;
}

export default function MaterialTable({ table, actions, onPreview }: Props) {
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
    { title: '内容预览', key: 'preview', render: (_, m) => <ContentPreview m={m} /> },
    { title: '状态', key: 'state', width: 90, render: (_, m) => <DownloadTag m={m} /> },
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
          <Button type="link" size="small" onClick={() => onPreview(m)}>
            预览
          </Button>
          <Button type="link" size="small" onClick={() => void actions.download(m)}>
            下载
          </Button>
          <Button type="link" size="small" onClick={() => void actions.copy(m)}>
            复制
          </Button>
          <DeleteConfirm onConfirm={() => actions.remove(m)}>
            <Button type="link" size="small" danger>
              删除
            </Button>
          </DeleteConfirm>
        </Space>
      ),
    },
  ];
  return (
    <Table<MaterialView>
      rowKey="id"
      columns={columns}
      dataSource={table.dataSource}
      pagination={{ ...table.pagination, showSizeChanger: true, showQuickJumper: true, showTotal: (t) => `共 ${t} 条` }}
      onChange={table.onChange}
    />
  );
}
