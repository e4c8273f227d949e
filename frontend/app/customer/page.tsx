import RedirectNotice from '@/components/RedirectNotice';

export default function CustomerIndexPage() {
  return <RedirectNotice to="/customer/dashboard" />;
}
