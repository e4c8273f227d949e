// The customer's voice clones.

import { Button, Space, Typography } from 'antd';
import Table from '@/components/LazyTable';
import type { ColumnsType } from 'antd/es/table';
import VocabTag from '@/components/VocabTag';
import { LANGUAGE_LABELS, VOICE_STATES, type VoiceClone } from '@/lib/humans/labels';
import DeleteCloneButton from './DeleteCloneButton';
import FailReason from './FailReason';

interface Props {
  voices: VoiceClone[];
  onListen: (v: VoiceClone) => void;
  onRemove: (v: VoiceClone) => void;
}

export default function VoiceTable({ voices, onListen, onRemove }: Props) {
  const columns: ColumnsType<VoiceClone> = [
    {
      title: '声音名称',
      key: 'name',
      render: (_, v) => (
        <div>
          <div>{v.name}</div>
          <Typography.Text type="secondary" style={{ fontSize: 12 }}>
            {v.description || '-'}
          </Typography.Text>
        </div>
      ),
    },
    { title: '性别', dataIndex: 'gender', render: (g: string) => (g === 'male' ? '男' : g === 'female' ? '女' : g) },
    { title: '语言', dataIndex: 'language', render: (l: string) => LANGUAGE_LABELS[l] ?? l },
    {
      title: '状态',
      dataIndex: 'status',
      render: (s: string, v) => (
        <>
          <VocabTag vocabulary={VOICE_STATES} value={s} />
          {s === 'failed' ? <FailReason text={v.failReason} /> : null}
        </>
      ),
    },
    {
      title: '操作',
      key: 'actions',
      render: (_, v) => (
        <Space>
          <Button type="link" size="small" disabled={v.status !== 'ready' || !v.sampleUrl} onClick={() => onListen(v)}>
            试听
          </Button>
          <DeleteCloneButton title="确认删除该声音克隆？" onConfirm={() => onRemove(v)} />
        </Space>
      ),
    },
  ];
  return <Table rowKey="id" columns={columns} dataSource={voices} pagination={{ pageSize: 5 }} />;
}
