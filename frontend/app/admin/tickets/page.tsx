'use client';

import TicketDesk from '@/components/agent/tickets/TicketDesk';

export default function AdminTicketsPage() {
  return <TicketDesk scope="platform" />;
}
