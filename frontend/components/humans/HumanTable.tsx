// The customer's digital humans.

import { Avatar, Button, Space } from 'antd';
import Table from '@/components/LazyTable';
import type { ColumnsType } from 'antd/es/table';
import { ManOutlined, WomanOutlined } from '@ant-design/icons';
import VocabTag from '@/components/VocabTag';
import { resolveMediaUrl } from '@/lib/config';
import { GENDERS, HUMAN_STATES, styleLabel, voiceLabel, type DigitalHuman } from '@/lib/humans/labels';
import * as palette from '@/lib/palette';
import { vocabEntry } from '@/lib/vocabulary';

interface Props {
  humans: DigitalHuman[];
  onVideo: (h: DigitalHuman) => void;
  onEdit: (h: DigitalHuman) => void;
}

function HumanAvatar({ h }: { h: DigitalHuman }) {
  if (h.avatar) return <Avatar size={48} src={resolveMediaUrl(h.avatar)} />;
  return (
    <Avatar
      size={48}
      icon={h.gender === 'male' ? <ManOutlined /> : <WomanOutlined />}
      style={{
        background:
          h.gender === 'male'
            ? `linear-gradient(135deg, ${palette.primary}, ${palette.blueSoft})`
            : `linear-gradient(135deg, ${palette.pink}, ${palette.pinkLight})`,
      }}
    />
  );
}

export default function HumanTable({ humans, onVideo, onEdit }: Props) {
  const columns: ColumnsType<DigitalHuman> = [
    {
      title: '数字人',
      key: 'human',
      render: (_, h) => (
        <Space>
          <HumanAvatar h={h} />
          <span>{h.name}</span>
          {vocabEntry(GENDERS, h.gender) ? <VocabTag vocabulary={GENDERS} value={h.gender} /> : null}
        </Space>
      ),
    },
    { title: '风格', dataIndex: 'style', render: (v: string) => styleLabel(v) },
    { title: '音色', dataIndex: 'voice', render: (v: string) => voiceLabel(v) },
    { title: '状态', dataIndex: 'status', render: (v: string) => <VocabTag vocabulary={HUMAN_STATES} value={v} /> },
    { title: '使用次数', dataIndex: 'usageCount', render: (v: number) => `${v ?? 0} 次` },
    {
      title: '操作',
      key: 'actions',
      render: (_, h) => (
        <Space>
          <Button type="link" size="small" onClick={() => onVideo(h)}>
            生成视频
          </Button>
          <Button type="link" size="small" onClick={() => onEdit(h)}>
            编辑
          </Button>
        </Space>
      ),
    },
  ];
  return <Table rowKey="id" columns={columns} dataSource={humans} pagination={false} />;
}
