'use client';

// The agent's header bell.

import { useCallback, useEffect, useState } from 'react';
import { useRouter } from 'next/navigation';
import { Badge, Empty, Tabs, Tag } from 'antd';
import VocabTag from '@/components/VocabTag';
import { useAuth } from '@/components/AuthProvider';
import { bellsApi, type Notice, type WaitingTicket } from '@/lib/endpoints/bells';
import { BELL_TICKET_ROWS, TICKET_PRIORITIES, WAITING_STATES, cut, isImportant, requester, waitingFigures, when } from '@/lib/bells/rules';
import * as palette from '@/lib/palette';
import Bell, { BellPanel, BellRow, secondary, small } from './Bell';

const REFRESH_MS = 60_000;
const TICKETS = '/agent/tickets';

/** The agent's bell: the tickets waiting for them (refreshed each minute) and the notices to agents. */
export default function AgentBell() {
  const router = useRouter();
  const agentId = useAuth().user?.id;
  const [tickets, setTickets] = useState<WaitingTicket[]>([]);
  const [waiting, setWaiting] = useState(0);
  const [notes, setNotes] = useState<Notice[]>([]);

  const loadTickets = useCallback(async () => {
    if (agentId === undefined || agentId === null) return;
    try {
      const answer = await bellsApi.waitingTickets(agentId);
      const figures = waitingFigures(answer.tickets, answer.total);
      setTickets(figures.rows);
      setWaiting(figures.waiting);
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
    bellsApi
      .notices('agent')
      .then(setNotes)
      .catch(() => setNotes([]));
  }, []);

  const anyImportant = notes.some(isImportant);
  const { pending, processing } = waitingFigures(tickets);
  const open = () => router.push(TICKETS);

  const ticketTab = (
    <div>
      <div style={{ marginBottom: 8, ...secondary }}>
        <Tag color="blue">{pending}</Tag>
        {' 待接单 '}
        <Tag color="orange" style={{ marginLeft: 8 }}>{processing}</Tag>
        {' 处理中 '}
      </div>
      {tickets.length === 0 ? (
        <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="暂无待处理工单" />
      ) : (
        <>
          {tickets.slice(0, BELL_TICKET_ROWS).map((t) => (
            <BellRow
              key={t.id}
              divided
              role="button"
              tabIndex={0}
              onClick={open}
              onKeyDown={(e) => e.key === 'Enter' && open()}
              style={{ cursor: 'pointer' }}
            >
              <div style={{ display: 'flex', gap: 6, alignItems: 'center' }}>
                <span style={small}>{t.ticketNo ?? `#${t.id}`}</span>
                {t.priority ? <VocabTag vocabulary={TICKET_PRIORITIES} value={t.priority} fallback={{ label: t.priority, color: 'default' }} /> : null}
                <VocabTag vocabulary={WAITING_STATES} value={t.status === 'pending' ? 'pending' : 'processing'} />
              </div>
              <div style={{ fontWeight: 500 }}>{cut(t.title ?? '', 28)}</div>
              <div style={small}>
                {requester(t)} · {when(t.createdAt)}
              </div>
            </BellRow>
          ))}
          {waiting > BELL_TICKET_ROWS ? (
            <a onClick={open} style={{ display: 'block', textAlign: 'center', paddingTop: 8 }}>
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
          <BellRow key={n.id ?? i} divided={i > 0}>
            <div style={{ fontWeight: 500 }}>
              {n.important ? <Tag color="red">重要</Tag> : null}
              {n.title}
            </div>
            {n.content ? <div style={small}>{n.content}</div> : null}
          </BellRow>
        ))}
      </div>
    );

  const content = (
    <BellPanel width={400} maxHeight={480}>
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
    </BellPanel>
  );

  return (
    <Bell
      label="待处理工单"
      content={content}
      onOpenChange={(opened) => opened && void loadTickets()}
      badge={{ count: waiting, dot: waiting === 0 && anyImportant, size: 'small' }}
    />
  );
}
