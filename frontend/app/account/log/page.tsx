'use client';

import { Card } from 'antd';
import Table from '@/components/LazyTable';
import PageContainer from '@/components/PageContainer';

// A sample row until the account's own operation log is served by the platform.
const ROWS = [{ key: '1', time: '2026-03-01 09:30:00', action: '登录', detail: '密码登录成功', ip: '127.0.0.1' }];

export default function AccountLogPage() {
  return (
    <PageContainer title="操作日志" description="示例数据" breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '操作日志' }]}>
      <Card>
        <Table
          dataSource={ROWS}
          pagination={false}
          columns={[
            { title: '时间', dataIndex: 'time' },
            { title: '操作', dataIndex: 'action' },
            { title: '详情', dataIndex: 'detail' },
            { title: 'IP', dataIndex: 'ip' },
          ]}
        />
      </Card>
    </PageContainer>
  );
}
