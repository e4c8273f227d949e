// The customer's forwarding codes.

import { Button, Space, Tooltip } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import { CopyOutlined, DeleteOutlined, DownloadOutlined, EyeOutlined, QrcodeOutlined } from '@ant-design/icons';
import Table from '@/components/LazyTable';
import { localTime, timeOrder, type CodeRow } from '@/lib/share/rules';
import type { TableBinding } from '@/lib/useListPage';
import PlatformTags from './PlatformTags';

interface Props {
  table: TableBinding<CodeRow>;
  onView: (row: CodeRow) => void;
  onCopy: (row: CodeRow) => void;
  onDownload: (row: CodeRow) => void;
  onDelete: (row: CodeRow) => void;
}

function Action({ label, icon, danger, onClick }: { label: string; icon: React.ReactNode; danger?: boolean; onClick: () => void }) {
  return (
    <Tooltip title={label}>
      <Button type="text" size="small" aria-label={label} icon={icon} danger={danger} onClick={onClick} />
    </Tooltip>
  );
}

/** The customer's forwarding codes with their actions (QR codes open on demand); sorting is done on the loaded rows. */
export default function CodeTable({ table, onView, onCopy, onDownload, onDelete }: Props) {
  const columns: ColumnsType<CodeRow> = [
    { title: '标题', dataIndex: 'title', key: 'title', ellipsis: true },
    { title: '平台', dataIndex: 'platforms', key: 'platforms', width: 140, render: (p: string[]) => <PlatformTags platforms={p} /> },
    {
      title: '转发二维码',
      dataIndex: 'qrContent',
      key: 'qr',
      width: 110,
      // Drawn only when opened: a list of many codes draws none of them.
      render: (content: string, row) =>
        content ? (
          <Button size="small" icon={<QrcodeOutlined />} aria-label={`查看二维码 ${row.title}`} onClick={() => onView(row)}>
            查看
          </Button>
        ) : (
          '-'
        ),
    },
    { title: '扫码次数', dataIndex: 'scans', key: 'scans', width: 110, sorter: (a, b) => a.scans - b.scans },
    { title: '独立访客', dataIndex: 'visitors', key: 'visitors', width: 110, sorter: (a, b) => a.visitors - b.visitors },
    {
      title: '创建时间',
      dataIndex: 'createdAt',
      key: 'createdAt',
      width: 180,
      sorter: (a, b) => timeOrder(a.createdAt, b.createdAt),
      defaultSortOrder: 'descend',
      render: (t: string) => localTime(t),
    },
    {
      title: '操作',
      key: 'actions',
      width: 170,
      render: (_, row) => (
        <Space size={0}>
          <Action label="查看/下载二维码" icon={<EyeOutlined />} onClick={() => onView(row)} />
          <Action label="复制短链" icon={<CopyOutlined />} onClick={() => onCopy(row)} />
          <Action label="下载二维码" icon={<DownloadOutlined />} onClick={() => onDownload(row)} />
          <Action label="删除" icon={<DeleteOutlined />} danger onClick={() => onDelete(row)} />
        </Space>
      ),
    },
  ];

  return (
    <Table<CodeRow>
      rowKey="id"
      columns={columns}
      {...table}
      locale={{ emptyText: '暂无转发二维码，点击「创建转发二维码」开始' }}
      pagination={{ ...table.pagination, showTotal: (n) => `共 ${n} 条` }}
    />
  );
}
