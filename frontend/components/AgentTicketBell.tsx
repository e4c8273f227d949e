'use client';

import { useCallback, useEffect, useState } from 'react';
import { useRouter } from 'next/navigation';
import { Badge, Button, Empty, Popover, Tabs, Tag } from 'antd';
import { BellOutlined } from '@ant-design/icons';
import apiClient from '@/lib/apiClient';
import { asList } from '@/lib/announcements';
import * as palette from '@/lib/palette';

const REFRESH_MS = 60_000;

interface Ticket {
  id: number | string;
  ticketNo?: string;
  title?: string;
  priority?: string;
  status?: string;
  requesterName?: string;
  customerName?: string;
  userName?: string;
  createdAt?: string;
}

interface AgentAnnouncement {
  id?: number | string;
  title: string;
  content?: string;
  important?: boolean;
  type?: string;
}

const PRIORITY: Record<string, { color: string; text: string }> = {
  high: { color: 'red', text: '紧急' },
  medium: { color: 'orange', text: '中等' },
  low: { color: 'blue', text: '普通' },
};

function cut(text: string, n: number): string {
  return text.length > n ? `${text.slice(0, n)}...` : text;
}

function when(value?: string): string {
  if (!value) return '';
  const d = new Date(value);
  return Number.isNaN(d.getTime()) ? value : d.toLocaleString('zh-CN');
}

export default function AgentTicketBell({ agentId }: { agentId?: number | string }) {
  const router = useRouter();
  const [tickets, setTickets] = useState<Ticket[]>([]);
  const [waiting, setWaiting] = useState(0);
  const [notes, setNotes] = useState<AgentAnnouncement[]>([]);

  const loadTickets = useCallback(async () => {
    if (agentId === undefined || agentId === null) return;
    try {
      const body = await apiClient.get<{ data?: unknown; pagination?: { total?: number } }>('/tickets', {
        params: { status: 'pending,processing', pageSize: 10, agentId },
      });
      const list = asList<Ticket>(body?.data).filter((t) => t.status === 'pending' || t.status === 'processing');
      setTickets(list);
      setWaiting(typeof body?.pagination?.total === 'number' ? body.pagination.total : list.length);
    } catch {
      // The shared client has shown the failure; keep the last list.
    }
  }, [agentId]);

  useEffect(() => {
    void loadTickets();
    const timer = setInterval(loadTickets, REFRESH_MS);
    return () => clearInterval(timer);
  }, [loadTickets]);

  useEffect(() => {
    apiClient
      .get<{ data?: unknown }>('/announcements', { params: { audience: 'agent', limit: 5 } })
      .then((body) => setNotes(asList<AgentAnnouncement>(body?.data)))
      .catch(() => setNotes([]));
  }, []);

  const anyImportant = notes.some((n) => n.important || n.type === 'important');
  const pending = tickets.filter((t) => t.status === 'pending').length;
  const processing = tickets.filter((t) => t.status === 'processing').length;

  const ticketTab = (
    <div>
      <div style={{ marginBottom: 8, color: palette.textSecondary }}>
        <Tag color="blue">{pending}</Tag>
        {' 待接单 '}
        <Tag color="orange" style={{ marginLeft: 8 }}>{processing}</Tag>
        {' 处理中 '}
      </div>
      {tickets.length === 0 ? (
        <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="暂无待处理工单" />
      ) : (
        <>
          {tickets.slice(0, 8).map((t) => {
            const p = PRIORITY[t.priority ?? ''] ?? { color: 'default', text: t.priority ?? '' };
            return (
              <div
                key={t.id}
                role="button"
                tabIndex={0}
                onClick={() => router.push('/agent/tickets')}
                onKeyDown={(e) => e.key === 'Enter' && router.push('/agent/tickets')}
                style={{ padding: '8px 0', borderTop: `1px solid ${palette.borderSoft}`, cursor: 'pointer' }}
              >
                <div style={{ display: 'flex', gap: 6, alignItems: 'center' }}>
                  <span style={{ color: palette.textSecondary, fontSize: 12 }}>{t.ticketNo ?? `#${t.id}`}</span>
                  {p.text ? <Tag color={p.color}>{p.text}</Tag> : null}
                  <Tag color={t.status === 'pending' ? 'blue' : 'orange'}>{t.status === 'pending' ? '待接单' : '处理中'}</Tag>
                </div>
                <div style={{ fontWeight: 500 }}>{cut(t.title ?? '', 28)}</div>
                <div style={{ fontSize: 12, color: palette.textSecondary }}>
                  {t.requesterName || t.customerName || t.userName || '客户'} · {when(t.createdAt)}
                </div>
              </div>
            );
          })}
          {waiting > 8 ? (
            <a onClick={() => router.push('/agent/tickets')} style={{ display: 'block', textAlign: 'center', paddingTop: 8 }}>
              查看全部{waiting}条
            </a>
          ) : null}
        </>
      )}
    </div>
  );

  const noteTab =
    notes.length === 0 ? (
      <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="暂无系统公告" />
    ) : (
      <div>
        {notes.map((n, i) => (
          <div key={n.id ?? i} style={{ padding: '8px 0', borderTop: i ? `1px solid ${palette.borderSoft}` : undefined }}>
            <div style={{ fontWeight: 500 }}>
              {n.important ? <Tag color="red">重要</Tag> : null}
              {n.title}
            </div>
            {n.content ? <div style={{ fontSize: 12, color: palette.textSecondary }}>{n.content}</div> : null}
          </div>
        ))}
      </div>
    );

  const content = (
    <div style={{ width: 400, maxHeight: 480, overflowY: 'auto' }}>
      <Tabs
        items={[
          { key: 'tickets', label: <Badge count={waiting} size="small" offset={[8, 0]}>待处理工单</Badge>, children: ticketTab },
          {
            key: 'notes',
            label: (
              <Badge count={notes.length} size="small" offset={[8, 0]} color={anyImportant ? 'red' : palette.primary}>
                系统公告
              </Badge>
            ),
            children: noteTab,
          },
        ]}
      />
    </div>
  );

  return (
    <Popover content={content} trigger="click" placement="bottomRight" onOpenChange={(open) => open && void loadTickets()}>
      <Badge count={waiting} dot={waiting === 0 && anyImportant} size="small">
        <Button type="text" shape="circle" aria-label="待处理工单" icon={<BellOutlined />} />
      </Badge>
    </Popover>
  );
}
