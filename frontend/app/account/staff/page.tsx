'use client';

import { useEffect, useState } from 'react';
import { Card, Tag } from 'antd';
import Table from '@/components/LazyTable';
import PageContainer from '@/components/PageContainer';
import { apiService } from '@/lib/apiService';
import { listOf } from '@/lib/lists';
import { toast } from '@/lib/toast';

interface Employee {
  id: number | string;
  name?: string;
  phone?: string;
  department?: string;
  role?: string;
  status?: string;
}

export default function StaffPage() {
  const [rows, setRows] = useState<Employee[]>([]);
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    apiService
      .get('/employee/employees')
      .then((d) => setRows(listOf<Employee>(d, 'items', 'data')))
      .catch((e: Error) => toast.error(e.message || '员工列表加载失败'))
      .finally(() => setLoading(false));
  }, []);

  return (
    <PageContainer
      title="员工管理"
      loading={loading}
      skeletonType="table"
      empty={!loading && rows.length === 0}
      emptyText="暂无员工"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '员工管理' }]}
    >
      <Card>
        <Table
          rowKey="id"
          dataSource={rows}
          columns={[
            { title: '姓名', dataIndex: 'name' },
            { title: '手机号', dataIndex: 'phone' },
            { title: '部门', dataIndex: 'department' },
            { title: '角色', dataIndex: 'role' },
            { title: '状态', dataIndex: 'status', render: (s?: string) => (s === 'active' ? <Tag color="green">在职</Tag> : <Tag>{s ?? '-'}</Tag>) },
          ]}
        />
      </Card>
    </PageContainer>
  );
}
