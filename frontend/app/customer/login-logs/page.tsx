'use client';

import { useCallback, useEffect, useState } from 'react';
import dayjs from 'dayjs';
import { Alert, Button, Card, Descriptions, Modal, Select, Space, Table, Tag } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import { DesktopOutlined, MobileOutlined, TabletOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import { loginLogsApi } from '@/lib/endpoints/workspace';
import { getUserInfo } from '@/lib/session';
import { countSuspicious, deviceLabel, type LoginLogEntry } from '@/lib/loginLogs/rules';

const fullTime = (t: string) => dayjs(t).format('YYYY-MM-DD HH:mm:ss');

function DeviceIcon({ device }: { device: string }) {
  if (device === 'desktop') return <DesktopOutlined />;
  if (device === 'mobile') return <MobileOutlined />;
  return <TabletOutlined />;
}

export default function LoginLogsPage() {
  const [logs, setLogs] = useState<LoginLogEntry[]>([]);
  const [loading, setLoading] = useState(true);
  const [action, setAction] = useState<string | undefined>();
  const [status, setStatus] = useState<string | undefined>();
  const [detail, setDetail] = useState<LoginLogEntry | null>(null);

  const load = useCallback(async (a?: string, s?: string) => {
    const user = getUserInfo();
    if (!user) return;
    setLoading(true);
    try {
      const answer = await loginLogsApi.list({ userId: user.id, action: a, status: s });
      setLogs(Array.isArray(answer?.logs) ? (answer.logs as LoginLogEntry[]) : []);
    } catch {
      setLogs([]);
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const suspicious = countSuspicious(logs);
  const columns: ColumnsType<LoginLogEntry> = [
    {
      title: '操作',
      dataIndex: 'action',
      width: 90,
      render: (a: string) => (a === 'login' ? <Tag color="green">登录</Tag> : <Tag color="orange">登出</Tag>),
    },
    {
      title: '设备',
      key: 'device',
      render: (_, e) => (
        <Space>
          <DeviceIcon device={e.device} />
          {deviceLabel(e.device)}
          <span style={{ color: '#5D5873' }}>{`${e.browser} / ${e.os}`}</span>
        </Space>
      ),
    },
    {
      title: 'IP / 位置',
      key: 'ip',
      render: (_, e) => (
        <div>
          <div>{e.ip}</div>
          <div style={{ color: '#5D5873', fontSize: 12 }}>{e.location || '未知'}</div>
        </div>
      ),
    },
    {
      title: '状态',
      dataIndex: 'status',
      render: (s: string, e) => (
        <div>
          {s === 'success' ? <Tag color="green">成功</Tag> : <Tag color="red">失败</Tag>}
          {e.failReason ? <div style={{ color: '#ff4d4f', fontSize: 12 }}>{e.failReason}</div> : null}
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
        <Button type="link" size="small" onClick={() => setDetail(e)}>
          详情
        </Button>
      ),
    },
  ];

  return (
    <PageContainer
      title="登录日志"
      description="查看您的账号登录记录，守护账号安全"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '登录日志' }]}
    >
      {suspicious > 0 ? (
        <Alert
          type="warning"
          showIcon
          style={{ marginBottom: 16 }}
          message={`检测到 ${suspicious} 条异常登录记录`}
          description="请检查以下登录记录，如非本人操作请立即修改密码"
        />
      ) : null}
      <Card>
        <Space wrap style={{ marginBottom: 16 }}>
          <Select
            allowClear
            placeholder="操作类型"
            style={{ width: 140 }}
            value={action}
            onChange={setAction}
            options={[
              { value: 'login', label: '登录' },
              { value: 'logout', label: '登出' },
            ]}
          />
          <Select
            allowClear
            placeholder="状态"
            style={{ width: 140 }}
            value={status}
            onChange={setStatus}
            options={[
              { value: 'success', label: '成功' },
              { value: 'failed', label: '失败' },
            ]}
          />
          <Button type="primary" onClick={() => void load(action, status)}>
            查询
          </Button>
        </Space>
        <Table<LoginLogEntry>
          rowKey="id"
          loading={loading}
          columns={columns}
          dataSource={logs}
          locale={{ emptyText: '暂无登录记录' }}
          pagination={{ pageSize: 10 }}
        />
      </Card>
      <Modal open={!!detail} title="登录详情" footer={null} onCancel={() => setDetail(null)} width={640}>
        {detail ? (
          <Descriptions bordered column={2} size="small">
            <Descriptions.Item label="操作">{detail.action === 'login' ? '登录' : '登出'}</Descriptions.Item>
            <Descriptions.Item label="状态">{detail.status === 'success' ? '成功' : '失败'}</Descriptions.Item>
            <Descriptions.Item label="设备类型">{deviceLabel(detail.device)}</Descriptions.Item>
            <Descriptions.Item label="浏览器">{detail.browser}</Descriptions.Item>
            <Descriptions.Item label="操作系统">{detail.os}</Descriptions.Item>
            <Descriptions.Item label="IP地址">{detail.ip}</Descriptions.Item>
            <Descriptions.Item label="登录地点">{detail.location || '未知'}</Descriptions.Item>
            {detail.failReason ? <Descriptions.Item label="失败原因">{detail.failReason}</Descriptions.Item> : null}
            <Descriptions.Item label="时间">{fullTime(detail.createdAt)}</Descriptions.Item>
          </Descriptions>
        ) : null}
      </Modal>
    </PageContainer>
  );
}
