'use client';

import { useEffect } from 'react';
import { useRouter } from 'next/navigation';
import { useAuth } from '@/components/AuthProvider';
import FullPageSpinner from '@/components/FullPageSpinner';
import { signInLanding } from '@/lib/roles';
import { getViewingRole } from '@/lib/session';

export default function StartPage() {
  const { user, loading } = useAuth();
  const router = useRouter();

  useEffect(() => {
    if (loading) return;
    if (!user) {
      router.replace('/login');
      return;
    }
    router.replace(signInLanding(getViewingRole() || user.role));
  }, [loading, user, router]);

  return <FullPageSpinner />;
}
