'use client';

import TicketDesk from '@/components/agent/tickets/TicketDesk';

export default function AgentTicketsPage() {
  return <TicketDesk scope="agent" />;
}
