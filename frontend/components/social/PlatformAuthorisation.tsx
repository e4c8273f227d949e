'use client';

// Binding platform accounts: the cards, the list and the QR dialog.

import dynamic from 'next/dynamic';
import { useMemo, type ReactNode } from 'react';
import { Card, Modal } from 'antd';
import type { Id } from '@/lib/endpoints/page';
import { socialAccountsApi, type SocialAccount, type SocialStats } from '@/lib/endpoints/socialAccounts';
import { errorText } from '@/lib/errors';
import { unbindText, type AuthPlatform } from '@/lib/leads/rules';
import { toast } from '@/lib/toast';
import BoundAccountTable from './BoundAccountTable';
import PlatformCards from './PlatformCards';
import { useQrAuthorisation } from './useQrAuthorisation';
import { useSocialAccounts } from './useSocialAccounts';

const QrAuthorisationDialog = dynamic(() => import('./QrAuthorisationDialog'), { ssr: false });

export interface PlatformAuthorisationTexts {
  /** The success message after a scan, for the platform's name (or undefined). */
  success: (platformName: string | undefined) => string;
  /** The last sentence of the unbinding question. */
  unbindConsequence: string;
}

interface Props {
  userId: Id | undefined;
  platforms: readonly AuthPlatform[];
  texts: PlatformAuthorisationTexts;
  /** The figures above the cards, from the shown accounts and the statistics; `known` is false until the accounts have loaded. */
  figures: (accounts: SocialAccount[], stats: SocialStats, known: boolean) => ReactNode;
}

/** Platform cards, the bound-account table and the QR flow for a set of platforms. */
export default function PlatformAuthorisation({ userId, platforms, texts, figures }: Props) {
  const values = useMemo(() => platforms.map((p) => p.value), [platforms]);
  const { accounts, stats, demoServed, loading, known, failed, reload } = useSocialAccounts(userId, values);
  const [modal, holder] = Modal.useModal();
  const qr = useQrAuthorisation({
    calls: {
      start: (platform) => socialAccountsApi.startAuthorisation(platform, userId ?? ''),
      renew: (id) => socialAccountsApi.refresh(id),
      state: (id) => socialAccountsApi.authorisationState(id),
      cancel: (id) => socialAccountsApi.cancelAuthorisation(id),
    },
    successText: texts.success,
    onSuccess: () => void reload(),
  });
  const demoPlatforms = useMemo(
    () => new Set([...demoServed, ...accounts.filter((a) => a.isDemo).map((a) => a.platform)]),
    [demoServed, accounts],
  );
  const nameOf = (platform: string) => platforms.find((p) => p.value === platform)?.label;

  const unbind = (a: SocialAccount) => {
    void modal.confirm({
      title: '确认解绑',
      content: unbindText(a.platformName || nameOf(a.platform), a.accountName, texts.unbindConsequence),
      okText: '解绑',
      okButtonProps: { danger: true },
      cancelText: '取消',
      onOk: async () => {
        try {
          await socialAccountsApi.unbind(a.id);
          toast.success('已解绑');
          void reload();
        } catch (e) {
          toast.error(errorText(e, '解绑失败'));
        }
      },
    });
  };

  return (
    <>
      {figures(accounts, stats, known)}
      <h3 style={{ margin: '20px 0 12px' }}>选择平台扫码授权</h3>
      <PlatformCards
        platforms={platforms}
        accounts={accounts}
        demoPlatforms={demoPlatforms}
        known={known}
        failed={failed}
        onRetry={() => void reload()}
        onStart={(p) => void qr.startFor(p.value, p.label)}
        onRenew={(a, p) => void qr.renewFor(a.id, a.platformName || p.label)}
      />
      <Card title={known ? `已绑定账号（${accounts.length}）` : '已绑定账号'} style={{ marginTop: 20 }}>
        <BoundAccountTable
          platforms={platforms}
          accounts={accounts}
          loading={loading}
          onRenew={(a) => void qr.renewFor(a.id, a.platformName || nameOf(a.platform))}
          onUnbind={unbind}
        />
      </Card>
      {qr.dialog.open ? <QrAuthorisationDialog dialog={qr.dialog} onCancel={qr.cancel} /> : null}
      {holder}
    </>
  );
}
