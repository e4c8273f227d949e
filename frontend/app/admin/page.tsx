import RedirectNotice from '@/components/RedirectNotice';

export default function AdminIndexPage() {
  return <RedirectNotice to="/admin/dashboard" />;
}
