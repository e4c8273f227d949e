// A ticket as its handler sees it: responses, notes and state changes.

import { useCallback, useEffect, useState } from 'react';
import { Button, Descriptions, Drawer, Empty, Input, Popconfirm, Space, Tag, Timeline, Typography } from 'antd';
import { CheckOutlined, CloseOutlined } from '@ant-design/icons';
import { PriorityTag } from '@/components/tickets/TicketTags';
import { agentDisplayName, RESPONSE_COLOURS, responseAuthor, responseKind, type AgentTicket } from '@/lib/agent/rules';
import { ticketsApi } from '@/lib/endpoints/tickets';
import * as palette from '@/lib/palette';
import type { UserInfo } from '@/lib/session';
import { categoryLabel, localTime } from '@/lib/tickets/rules';
import { toast } from '@/lib/toast';
import { TicketStateTag } from './AgentTicketTable';
import { useTicketActions } from './useTicketActions';

interface Props {
  ticket: AgentTicket | null;
  user: UserInfo | null;
  onClose: () => void;
  /** A state change: the list reloads. */
  onChanged: () => void;
}

export default function AgentTicketDrawer({ ticket, user, onClose, onChanged }: Props) {
  const [detail, setDetail] = useState<AgentTicket | null>(ticket);
  const [text, setText] = useState('');
  const [sending, setSending] = useState<'reply' | 'note' | null>(null);
  const actions = useTicketActions(user);
  const id = ticket?.id;

  const refresh = useCallback(async () => {
    if (id === undefined) return;
    try {
      setDetail((await ticketsApi.detail(id)) as AgentTicket);
    } catch {
      toast.error('获取工单详情失败');
    }
  }, [id]);

  useEffect(() => {
    setDetail(ticket);
    setText('');
    void refresh();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [id]);

  const accept = async () => {
    if (detail && (await actions.accept(detail))) {
      void refresh();
      onChanged();
    }
  };

  const settle = async (status: 'resolved' | 'closed') => {
    if (detail && (await actions.settle(detail, status))) {
      onClose();
      onChanged();
    }
  };

  const send = async (internal: boolean) => {
    if (!detail || !text.trim()) return;
    setSending(internal ? 'note' : 'reply');
    try {
      await ticketsApi.reply(detail.id, {
        userId: user?.id === undefined || user?.id === null ? '' : String(user.id),
        userName: agentDisplayName(user),
        userRole: 'agent',
        content: text,
        isInternal: internal,
      });
      toast.success(internal ? '内部备注已添加' : '回复成功');
      setText('');
      await refresh();
    } catch {
      toast.error(internal ? '添加失败' : '回复失败');
    } finally {
      setSending(null);
    }
  };

  const shown = ticket ? detail : null;
  const open = shown && (shown.status === 'pending' || shown.status === 'processing');
  const responses = shown?.responses ?? [];

  return (
    <Drawer
      open={!!ticket}
      width={640}
      title="工单详情"
      onClose={onClose}
      extra={
        shown && open ? (
          <Space>
            {shown.status === 'pending' ? (
              <Button type="primary" onClick={() => void accept()}>
                接单处理
              </Button>
            ) : null}
            <Button icon={<CheckOutlined />} onClick={() => void settle('resolved')}>
              标记已解决
            </Button>
            <Popconfirm title="确定关闭此工单？" okText="确定" cancelText="取消" onConfirm={() => void settle('closed')}>
              <Button danger icon={<CloseOutlined />}>
                关闭工单
              </Button>
            </Popconfirm>
          </Space>
        ) : null
      }
    >
      {shown ? (
        <div>
          <div style={{ color: palette.textSecondary, marginBottom: 4 }}>工单编号：{shown.ticketNo}</div>
          <Typography.Title level={4} style={{ marginTop: 0 }}>
            {shown.title}
          </Typography.Title>
          <Space style={{ marginBottom: 12 }}>
            <TicketStateTag value={shown.status} />
            <PriorityTag value={shown.priority} />
            <Tag>{categoryLabel(shown.category)}</Tag>
          </Space>
          <Typography.Paragraph style={{ whiteSpace: 'pre-wrap', background: palette.panelLight, padding: 12, borderRadius: 8 }}>
            {shown.content}
          </Typography.Paragraph>
          <Descriptions column={3} size="small" title="申请人" style={{ marginBottom: 16 }}>
            <Descriptions.Item label="姓名">{shown.user?.name || shown.userName || '未设置昵称'}</Descriptions.Item>
            <Descriptions.Item label="手机号">{shown.user?.phone ?? ''}</Descriptions.Item>
            <Descriptions.Item label="公司">{shown.user?.company || '—'}</Descriptions.Item>
          </Descriptions>

          <Typography.Title level={5}>沟通记录</Typography.Title>
          {responses.length === 0 ? (
            <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="暂无沟通记录" />
          ) : (
            <Timeline
              items={responses.map((r) => {
                const kind = responseKind(r);
                return {
                  key: String(r.id),
                  color: RESPONSE_COLOURS[kind],
                  children: (
                    <div data-testid="ticket-response" data-kind={kind}>
                      <Space size={6} style={{ fontSize: 12, color: palette.textSecondary }}>
                        <span style={{ fontWeight: 500, color: palette.text }}>{responseAuthor(r)}</span>
                        {kind === 'internal' ? <Tag color="orange">内部备注</Tag> : null}
                        <span>{localTime(r.createdAt)}</span>
                      </Space>
                      <div style={{ whiteSpace: 'pre-wrap' }}>{r.content}</div>
                    </div>
                  ),
                };
              })}
            />
          )}

          {shown.status !== 'closed' ? (
            <div style={{ marginTop: 16 }}>
              <Typography.Title level={5}>回复客户</Typography.Title>
              <Input.TextArea rows={4} placeholder="请输入回复内容..." value={text} onChange={(e) => setText(e.target.value)} />
              <Space style={{ marginTop: 8 }}>
                <Button type="primary" loading={sending === 'reply'} disabled={!!sending} onClick={() => void send(false)}>
                  发送回复
                </Button>
                <Button loading={sending === 'note'} disabled={!!sending} onClick={() => void send(true)}>
                  添加内部备注
                </Button>
              </Space>
            </div>
          ) : null}
        </div>
      ) : null}
    </Drawer>
  );
}
