'use client';

import { useCallback, useEffect, useMemo, useState } from 'react';
import { Button, Card, Col, Drawer, Form, Input, Modal, Row, Select, Space, Table, Tag, Tooltip, Typography } from 'antd';
import type { ColumnsType, TablePaginationConfig } from 'antd/es/table';
import type { SorterResult } from 'antd/es/table/interface';
import { ClockCircleOutlined, PlusOutlined, WarningOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import { useAuth } from '@/components/AuthProvider';
import { CUSTOMER_CATEGORIES, REQUEST_CATEGORIES, TICKET_PRIORITIES, TICKET_STATES, ticketsApi } from '@/lib/endpoints/tickets';
import { toast } from '@/lib/toast';
import {
  countByState,
  filterTickets,
  isOpen,
  isOverdue,
  rowTint,
  sortTickets,
  type SortField,
  type SortOrder,
  type TicketRow,
} from '@/lib/tickets/rules';

const COUNTERS = [
  { key: 'pending', label: '待处理', color: '#6d28d9' },
  { key: 'processing', label: '处理中', color: '#fa8c16' },
  { key: 'resolved', label: '已解决', color: '#52c41a' },
  { key: 'closed', label: '已关闭', color: '#8c8c8c' },
] as const;

const vocab = (list: { value: string; label: string; color?: string }[], value: string) => list.find((v) => v.value === value);
const categoryLabel = (value: string) => vocab(CUSTOMER_CATEGORIES, value)?.label ?? vocab(REQUEST_CATEGORIES, value)?.label ?? value;
const errorText = (e: unknown, fallback: string) => (e instanceof Error && e.message) || fallback;
const localTime = (t: string) => (t && !Number.isNaN(Date.parse(t)) ? new Date(t).toLocaleString('zh-CN') : t);

function PriorityTag({ value }: { value: string }) {
  const p = vocab(TICKET_PRIORITIES, value);
  return <Tag color={p?.color}>{p?.label ?? value}</Tag>;
}

function StateTag({ value }: { value: string }) {
  const s = vocab(TICKET_STATES, value);
  return <Tag color={s?.color}>{s?.label ?? value}</Tag>;
}

interface NewTicket {
  category: string;
  priority: string;
  title: string;
  content: string;
}

export default function CustomerTicketsPage() {
  const { user } = useAuth();
  const [rows, setRows] = useState<TicketRow[]>([]);
  const [total, setTotal] = useState(0);
  const [loading, setLoading] = useState(true);
  const [page, setPage] = useState(1);
  const [pageSize, setPageSize] = useState(20);
  const [sortField, setSortField] = useState<SortField>('createdAt');
  const [sortOrder, setSortOrder] = useState<SortOrder>('descend');
  const [search, setSearch] = useState('');
  const [state, setState] = useState<string | undefined>();
  const [creating, setCreating] = useState(false);
  const [submitting, setSubmitting] = useState(false);
  const [detail, setDetail] = useState<TicketRow | null>(null);
  const [reply, setReply] = useState('');
  const [replying, setReplying] = useState(false);
  const [form] = Form.useForm<NewTicket>();

  const userId = user?.id;
  const load = useCallback(async () => {
    if (userId === undefined || userId === null) return;
    setLoading(true);
    try {
      const answer = await ticketsApi.list({ userId, page, pageSize });
      const list: TicketRow[] = Array.isArray(answer?.list) ? answer.list : [];
      setRows(list);
      setTotal(typeof answer?.total === 'number' ? answer.total : list.length);
    } catch (e) {
      toast.error(errorText(e, '获取工单失败，请稍后重试'));
    } finally {
      setLoading(false);
    }
    // Sorting is applied to the loaded rows, and a change of it reloads them too.
  }, [userId, page, pageSize, sortField, sortOrder]); // eslint-disable-line react-hooks/exhaustive-deps

  useEffect(() => {
    void load();
  }, [load]);

  const shown = useMemo(
    () => sortTickets(filterTickets(rows, search, state), sortField, sortOrder),
    [rows, search, state, sortField, sortOrder],
  );
  const counts = countByState(rows);

  const openDetail = async (row: TicketRow) => {
    setDetail(row);
    setReply('');
    try {
      setDetail(await ticketsApi.detail(row.id));
    } catch {
      toast.error('获取工单详情失败');
    }
  };

  const submit = async (values: NewTicket) => {
    setSubmitting(true);
    try {
      const answer = await ticketsApi.create({ userId: userId === undefined ? '' : String(userId), ...values });
      if (answer?.success !== true) throw new Error('');
      toast.success('工单提交成功');
      setCreating(false);
      form.resetFields();
      void load();
    } catch (e) {
      toast.error(errorText(e, '提交失败'));
    } finally {
      setSubmitting(false);
    }
  };

  const sendReply = async () => {
    if (!detail || !reply.trim()) return;
    setReplying(true);
    try {
      const answer = await ticketsApi.reply(detail.id, {
        userId: userId === undefined ? '' : String(userId),
        userName: (user?.name as string | undefined) || '用户',
        userRole: 'user',
        content: reply,
      });
      if (answer?.success !== true) throw new Error('');
      toast.success('回复成功');
      setReply('');
      try {
        setDetail(await ticketsApi.detail(detail.id));
      } catch {
        toast.error('获取工单详情失败');
      }
    } catch (e) {
      toast.error(errorText(e, '回复失败'));
    } finally {
      setReplying(false);
    }
  };

  const overdueMark = (
    <Tooltip title="SLA超时">
      <WarningOutlined style={{ color: '#ff4d4f', marginLeft: 6 }} />
    </Tooltip>
  );

  const columns: ColumnsType<TicketRow> = [
    { title: '工单编号', dataIndex: 'ticketNo', key: 'ticketNo', width: 170, sorter: true },
    {
      title: '标题',
      dataIndex: 'title',
      render: (title: string, t) => (
        <span>
          {title}
          {isOverdue(t) ? overdueMark : null}
        </span>
      ),
    },
    { title: '类别', dataIndex: 'category', width: 120, render: (c: string) => categoryLabel(c) },
    { title: '优先级', dataIndex: 'priority', key: 'priority', width: 100, sorter: true, render: (p: string) => <PriorityTag value={p} /> },
    {
      title: '状态',
      dataIndex: 'status',
      width: 160,
      render: (s: string, t) => (
        <Space size={4}>
          <StateTag value={s} />
          {isOverdue(t) ? (
            <Tooltip title="SLA超时">
              <Tag color="red" icon={<ClockCircleOutlined />}>
                超时
              </Tag>
            </Tooltip>
          ) : null}
        </Space>
      ),
    },
    {
      title: '创建时间',
      dataIndex: 'createdAt',
      key: 'createdAt',
      width: 180,
      sorter: true,
      defaultSortOrder: 'descend',
      render: (t: string) => localTime(t),
    },
    {
      title: '操作',
      key: 'actions',
      width: 100,
      render: (_, t) => (
        <Button type="link" size="small" onClick={() => void openDetail(t)}>
          查看详情
        </Button>
      ),
    },
  ];

  const onTableChange = (p: TablePaginationConfig, _f: unknown, sorter: SorterResult<TicketRow> | SorterResult<TicketRow>[]) => {
    const s = Array.isArray(sorter) ? sorter[0] : sorter;
    if (p.current && p.current !== page) setPage(p.current);
    if (p.pageSize && p.pageSize !== pageSize) setPageSize(p.pageSize);
    const field = (s?.columnKey as SortField | undefined) ?? 'createdAt';
    const order = (s?.order as SortOrder | undefined) ?? 'descend';
    if (field !== sortField) setSortField(s?.order ? field : 'createdAt');
    if (order !== sortOrder) setSortOrder(order);
  };

  return (
    <PageContainer
      title="我的工单"
      description="提交和管理您的服务工单，我们的客服团队将尽快为您处理"
      breadcrumb={[{ title: '工单管理' }]}
    >
      <Row gutter={16} style={{ marginBottom: 16 }}>
        {COUNTERS.map((c) => (
          <Col xs={12} md={6} key={c.key}>
            <Card style={{ borderTop: `3px solid ${c.color}` }} data-testid={`count-${c.key}`}>
              <div style={{ color: '#5D5873' }}>{c.label}</div>
              <div style={{ fontSize: 26, fontWeight: 600, color: c.color }}>{counts[c.key]}</div>
            </Card>
          </Col>
        ))}
      </Row>
      <Card
        title="工单列表"
        extra={
          <Space wrap>
            <Input.Search allowClear placeholder="搜索编号或标题" style={{ width: 220 }} value={search} onChange={(e) => setSearch(e.target.value)} />
            <Select
              style={{ width: 130 }}
              value={state ?? 'all'}
              onChange={(v: string) => setState(v === 'all' ? undefined : v)}
              options={[{ value: 'all', label: '全部状态' }, ...TICKET_STATES.map((s) => ({ value: s.value, label: s.label }))]}
            />
            <Button type="primary" icon={<PlusOutlined />} onClick={() => setCreating(true)}>
              提交工单
            </Button>
          </Space>
        }
      >
        <Table<TicketRow>
          rowKey="id"
          loading={loading}
          columns={columns}
          dataSource={shown}
          onChange={onTableChange}
          onRow={(t) => ({ style: { background: rowTint(t.priority) } })}
          pagination={{ current: page, pageSize, total, showSizeChanger: true, showTotal: (t) => `共 ${t} 条` }}
        />
      </Card>

      <Modal
        open={creating}
        title="提交工单"
        width={600}
        onCancel={() => setCreating(false)}
        footer={[
          <Button key="cancel" onClick={() => setCreating(false)}>
            取消
          </Button>,
          <Button key="submit" type="primary" loading={submitting} onClick={() => form.submit()}>
            提交工单
          </Button>,
        ]}
      >
        <Form<NewTicket> form={form} layout="vertical" onFinish={submit} name="new-ticket">
          <Form.Item label="工单类别" name="category" rules={[{ required: true, message: '请选择类别' }]}>
            <Select
              placeholder="请选择类别"
              options={REQUEST_CATEGORIES.map((c) => ({ value: c.value, label: c.label, title: c.description }))}
            />
          </Form.Item>
          <Form.Item label="优先级" name="priority" rules={[{ required: true, message: '请选择优先级' }]}>
            <Select placeholder="请选择优先级" options={TICKET_PRIORITIES.map((p) => ({ value: p.value, label: p.label }))} />
          </Form.Item>
          <Form.Item label="标题" name="title" rules={[{ required: true, message: '请输入标题' }]}>
            <Input placeholder="请输入问题标题" maxLength={100} />
          </Form.Item>
          <Form.Item label="内容" name="content" rules={[{ required: true, message: '请输入内容' }]}>
            <Input.TextArea rows={6} placeholder="请详细描述您的问题或建议" />
          </Form.Item>
        </Form>
      </Modal>

      <Drawer
        open={!!detail}
        width={600}
        placement="right"
        title={detail ? `工单详情 - ${detail.ticketNo}` : ''}
        onClose={() => setDetail(null)}
      >
        {detail ? (
          <div>
            <Space style={{ marginBottom: 12 }}>
              <StateTag value={detail.status} />
              <PriorityTag value={detail.priority} />
              <Tag>{categoryLabel(detail.category)}</Tag>
            </Space>
            <Typography.Title level={5}>{detail.title}</Typography.Title>
            <Typography.Paragraph style={{ whiteSpace: 'pre-wrap' }}>{detail.content}</Typography.Paragraph>
            <Typography.Title level={5}>沟通记录</Typography.Title>
            {detail.responses && detail.responses.length > 0 ? (
              detail.responses.map((r) => {
                const mine = r.userRole === 'user';
                return (
                  <div
                    key={r.id}
                    data-testid="ticket-response"
                    style={{
                      background: mine ? '#f6ffed' : '#f0f5ff',
                      borderLeft: `3px solid ${mine ? '#52c41a' : '#6d28d9'}`,
                      padding: '8px 12px',
                      marginBottom: 8,
                      borderRadius: 4,
                    }}
                  >
                    <div style={{ fontSize: 12, color: '#5D5873' }}>
                      {r.userName} · {localTime(r.createdAt)}
                    </div>
                    <div style={{ whiteSpace: 'pre-wrap' }}>{r.content}</div>
                  </div>
                );
              })
            ) : (
              <Typography.Text type="secondary">暂无沟通记录</Typography.Text>
            )}
            {isOpen(detail.status) ? (
              <div style={{ marginTop: 16 }}>
                <Input.TextArea rows={3} placeholder="请输入回复内容..." value={reply} onChange={(e) => setReply(e.target.value)} />
                <Button
                  type="primary"
                  style={{ marginTop: 8 }}
                  disabled={!reply.trim()}
                  loading={replying}
                  onClick={() => void sendReply()}
                >
                  发送回复
                </Button>
              </div>
            ) : null}
          </div>
        ) : null}
      </Drawer>
    </PageContainer>
  );
}
