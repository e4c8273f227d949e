// The customer's video clones.

import { Button, Progress, Space, Typography } from 'antd';
import Table from '@/components/LazyTable';
import type { ColumnsType } from 'antd/es/table';
import dayjs from 'dayjs';
import VocabTag from '@/components/VocabTag';
import { VIDEO_STATES, videoTypeLabel, type VideoClone } from '@/lib/humans/labels';
import DeleteCloneButton from './DeleteCloneButton';
import FailReason from './FailReason';

interface Props {
  videos: VideoClone[];
  onPreview: (v: VideoClone) => void;
  onSave: (v: VideoClone) => void;
  onRemove: (v: VideoClone) => void;
}

export default function VideoTable({ videos, onPreview, onSave, onRemove }: Props) {
  const columns: ColumnsType<VideoClone> = [
    {
      title: '视频名称',
      key: 'name',
      render: (_, v) => (
        <div>
          <div>{v.name}</div>
          <Typography.Text type="secondary" style={{ fontSize: 12 }}>
            {videoTypeLabel(v.type)}
          </Typography.Text>
        </div>
      ),
    },
    {
      title: '状态',
      dataIndex: 'status',
      render: (s: string, v) => (
        <Space direction="vertical" size={2}>
          <VocabTag vocabulary={VIDEO_STATES} value={s} />
          {s === 'processing' ? <Progress aria-label="生成进度" percent={v.progress ?? 0} size="small" style={{ width: 80 }} /> : null}
          {s === 'failed' ? <FailReason text={v.failReason} /> : null}
        </Space>
      ),
    },
    { title: '创建时间', dataIndex: 'createdAt', render: (t: string) => (t ? dayjs(t).format('YYYY-MM-DD') : '-') },
    {
      title: '操作',
      key: 'actions',
      render: (_, v) => (
        <Space>
          {v.status === 'ready' && v.videoUrl ? (
            <>
              <Button type="link" size="small" onClick={() => onPreview(v)}>
                预览
              </Button>
              <Button type="link" size="small" onClick={() => onSave(v)}>
                下载
              </Button>
            </>
          ) : null}
          <DeleteCloneButton title="确认删除该视频克隆？" onConfirm={() => onRemove(v)} />
        </Space>
      ),
    },
  ];
  return <Table rowKey="id" columns={columns} dataSource={videos} pagination={{ pageSize: 5 }} />;
}
