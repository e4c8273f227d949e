// One of the customer's tickets in full.

import { useEffect, useState } from 'react';
import { Button, Drawer, Input, Space, Tag, Typography } from 'antd';
import { ticketsApi } from '@/lib/endpoints/tickets';
import { errorText } from '@/lib/errors';
import type { UserInfo } from '@/lib/session';
import * as palette from '@/lib/palette';
import { categoryLabel, isOpen, localTime, type TicketRow } from '@/lib/tickets/rules';
import { toast } from '@/lib/toast';
import { PriorityTag, StateTag } from './TicketTags';

interface Props {
  /** The row that was opened; the drawer shows it at once and then its full record. */
  ticket: TicketRow | null;
  user: UserInfo | null;
  onClose: () => void;
}

export default function TicketDrawer({ ticket, user, onClose }: Props) {
  const [detail, setDetail] = useState<TicketRow | null>(ticket);
  const [reply, setReply] = useState('');
  const [replying, setReplying] = useState(false);

  const refresh = async (id: TicketRow['id']) => {
    try {
      setDetail(await ticketsApi.detail(id));
    } catch {
      toast.error('获取工单详情失败');
    }
  };

  useEffect(() => {
    setDetail(ticket);
    setReply('');
    if (ticket) void refresh(ticket.id);
  }, [ticket]);

  const sendReply = async () => {
    if (!detail || !reply.trim()) return;
    setReplying(true);
    try {
      const answer = await ticketsApi.reply(detail.id, {
        userId: user?.id === undefined ? '' : String(user.id),
        userName: (user?.name as string | undefined) || '用户',
        userRole: 'user',
        content: reply,
      });
      if (answer?.success !== true) throw new Error('');
      toast.success('回复成功');
      setReply('');
      await refresh(detail.id);
    } catch (e) {
      toast.error(errorText(e, '回复失败'));
    } finally {
      setReplying(false);
    }
  };

  const shown = ticket ? detail : null;
  return (
    <Drawer open={!!ticket} width={600} placement="right" title={shown ? `工单详情 - ${shown.ticketNo}` : ''} onClose={onClose}>
      {shown ? (
        <div>
          <Space style={{ marginBottom: 12 }}>
            <StateTag value={shown.status} />
            <PriorityTag value={shown.priority} />
            <Tag>{categoryLabel(shown.category)}</Tag>
          </Space>
          <Typography.Title level={5}>{shown.title}</Typography.Title>
          <Typography.Paragraph style={{ whiteSpace: 'pre-wrap' }}>{shown.content}</Typography.Paragraph>
          <Typography.Title level={5}>沟通记录</Typography.Title>
          {shown.responses && shown.responses.length > 0 ? (
            shown.responses.map((r) => {
              const mine = r.userRole === 'user';
              return (
                <div
                  key={r.id}
                  data-testid="ticket-response"
                  style={{
                    background: mine ? palette.greenTint : palette.blueTint,
                    borderLeft: `3px solid ${mine ? palette.green : palette.primary}`,
                    padding: '8px 12px',
                    marginBottom: 8,
                    borderRadius: 4,
                  }}
                >
                  <div style={{ fontSize: 12, color: palette.textSecondary }}>
                    {r.userName} · {localTime(r.createdAt)}
                  </div>
                  <div style={{ whiteSpace: 'pre-wrap' }}>{r.content}</div>
                </div>
              );
            })
          ) : (
            <Typography.Text type="secondary">暂无沟通记录</Typography.Text>
          )}
          {isOpen(shown.status) ? (
            <div style={{ marginTop: 16 }}>
              <Input.TextArea rows={3} placeholder="请输入回复内容..." value={reply} onChange={(e) => setReply(e.target.value)} />
              <Button type="primary" style={{ marginTop: 8 }} disabled={!reply.trim()} loading={replying} onClick={() => void sendReply()}>
                发送回复
              </Button>
            </div>
          ) : null}
        </div>
      ) : null}
    </Drawer>
  );
}
