'use client';

import { Card, Tag } from 'antd';
import Table from '@/components/LazyTable';
import PageContainer from '@/components/PageContainer';

// Sample rows until knowledge bases are served by the platform.
const BASES = [
  { key: 'kb-1', name: '产品手册', documents: 12, updatedAt: '2026-03-02', status: 'ready' },
  { key: 'kb-2', name: '售后常见问题', documents: 36, updatedAt: '2026-02-18', status: 'ready' },
  { key: 'kb-3', name: '招聘话术', documents: 5, updatedAt: '2026-01-27', status: 'indexing' },
];

export default function KnowledgePage() {
  return (
    <PageContainer title="知识库管理" description="示例数据：整理企业资料，供智能客服与问答使用" breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '知识库管理' }]}>
      <Card>
        <Table
          dataSource={BASES}
          pagination={false}
          columns={[
            { title: '知识库', dataIndex: 'name' },
            { title: '文档数', dataIndex: 'documents' },
            { title: '更新日期', dataIndex: 'updatedAt' },
            { title: '状态', dataIndex: 'status', render: (s: string) => (s === 'ready' ? <Tag color="green">可用</Tag> : <Tag color="orange">索引中</Tag>) },
          ]}
        />
      </Card>
    </PageContainer>
  );
}
