// The sign-in records.

import dayjs from 'dayjs';
import { Button, Space } from 'antd';
import Table from '@/components/LazyTable';
import type { ColumnsType } from 'antd/es/table';
import { DesktopOutlined, MobileOutlined, TabletOutlined } from '@ant-design/icons';
import VocabTag from '@/components/VocabTag';
import { deviceLabel, LOGIN_ACTIONS, LOGIN_STATES, type LoginLogEntry } from '@/lib/loginLogs/rules';
import * as palette from '@/lib/palette';
import type { TableBinding } from '@/lib/useListPage';
import { readable } from '@/lib/contrast';

export const fullTime = (t: string) => dayjs(t).format('YYYY-MM-DD HH:mm:ss');

function DeviceIcon({ device }: { device: string }) {
  if (device === 'desktop') return <DesktopOutlined />;
  if (device === 'mobile') return <MobileOutlined />;
  return <TabletOutlined />;
}

interface Props {
  table: TableBinding<LoginLogEntry>;
  onOpen: (entry: LoginLogEntry) => void;
}

/** The loaded entries, paged and sorted by time in the page. */
export default function LoginLogTable({ table, onOpen }: Props) {
  const columns: ColumnsType<LoginLogEntry> = [
    {
      title: '操作',
      dataIndex: 'action',
      width: 90,
      render: (a: string) => <VocabTag vocabulary={LOGIN_ACTIONS} value={a} fallback={LOGIN_ACTIONS[1]} />,
    },
    {
      title: '设备',
      key: 'device',
      render: (_, e) => (
        <Space>
          <DeviceIcon device={e.device} />
          {deviceLabel(e.device)}
          <span style={{ color: palette.textSecondary }}>{`${e.browser} / ${e.os}`}</span>
        </Space>
      ),
    },
    {
      title: 'IP / 位置',
      key: 'ip',
      render: (_, e) => (
        <div>
          <div>{e.ip}</div>
          <div style={{ color: palette.textSecondary, fontSize: 12 }}>{e.location || '未知'}</div>
        </div>
      ),
    },
    {
      title: '状态',
      dataIndex: 'status',
      render: (s: string, e) => (
        <div>
          <VocabTag vocabulary={LOGIN_STATES} value={s} fallback={LOGIN_STATES[1]} />
          {e.failReason ? <div style={{ color: readable(palette.red), fontSize: 12 }}>{e.failReason}</div> : null}
        </div>
      ),
    },
    {
      title: '时间',
      dataIndex: 'createdAt',
      width: 180,
      sorter: (a, b) => Date.parse(a.createdAt) - Date.parse(b.createdAt),
      defaultSortOrder: 'descend',
      render: fullTime,
    },
    {
      title: '操作',
      key: 'more',
      width: 80,
      render: (_, e) => (
        <Button type="link" size="small" onClick={() => onOpen(e)}>
          详情
        </Button>
      ),
    },
  ];
  return <Table<LoginLogEntry> rowKey="id" columns={columns} {...table} locale={{ emptyText: '暂无登录记录' }} />;
}
