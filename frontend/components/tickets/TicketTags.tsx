// A ticket's priority and state as tags.

import VocabTag from '@/components/VocabTag';
import { TICKET_PRIORITIES, TICKET_STATES } from '@/lib/endpoints/tickets';

export function PriorityTag({ value }: { value: string }) {
  return <VocabTag vocabulary={TICKET_PRIORITIES} value={value} />;
}

export function StateTag({ value }: { value: string }) {
  return <VocabTag vocabulary={TICKET_STATES} value={value} />;
}
