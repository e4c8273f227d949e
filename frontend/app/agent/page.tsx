import RedirectNotice from '@/components/RedirectNotice';

export default function AgentIndexPage() {
  return <RedirectNotice to="/agent/dashboard" />;
}
