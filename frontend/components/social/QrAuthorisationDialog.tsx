'use client';

// The QR authorisation dialog.

import { Button, Modal, Space, Spin, Tag } from 'antd';
import { DEMO_TAG, qrImageSrc, sessionLifetimeText } from '@/lib/leads/rules';
import LocalOnlyNotice from '@/components/LocalOnlyNotice';
import * as palette from '@/lib/palette';
import { localOnly } from '@/lib/publicOrigin';
import { DEMO_CONNECTOR } from '@/lib/endpoints/socialAccounts';
import type { QrDialogState } from './useQrAuthorisation';

interface Props {
  dialog: QrDialogState;
  onCancel: () => void;
}

/**
 * The scan dialog: only its button closes it, so a scan in progress is not dropped by a stray
 * click. The button stays usable while the code waits to be scanned (the line above the button
 * says it is waiting): otherwise someone who does not scan would be held for the session's life.
 */
export default function QrAuthorisationDialog({ dialog, onCancel }: Props) {
  const { session, polling } = dialog;
  const name = session?.platformName || dialog.platformName;
  const src = qrImageSrc(session?.qrcodeImage);
  const lifetime = sessionLifetimeText(session?.expiresIn);
  return (
    <Modal
      open={dialog.open}
      width={420}
      title={
        <Space>
          {name ? `扫码登录${name}` : '扫码授权'}
          {session?.connector === DEMO_CONNECTOR ? <Tag color="purple">{DEMO_TAG}</Tag> : null}
        </Space>
      }
      closable={false}
      maskClosable={false}
      keyboard={false}
      destroyOnHidden
      footer={
        <Button block onClick={onCancel}>
          取消授权
        </Button>
      }
    >
      <div style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 12, padding: '8px 0' }}>
        <div style={{ width: 280, height: 280, display: 'flex', alignItems: 'center', justifyContent: 'center', background: palette.panelLight }}>
          {src ? (
            // A data address: nothing for Next's image optimiser to do.
            // eslint-disable-next-line @next/next/no-img-element
            <img src={src} alt="授权二维码" width={280} height={280} data-testid="qr-image" />
          ) : (
            <Spin tip="正在获取二维码…">
              <div style={{ width: 200, height: 80 }} />
            </Spin>
          )}
        </div>
        {polling ? (
          <Space size={6}>
            <Spin size="small" />
            <span>{`请使用${name || '对应平台'}APP扫描二维码登录`}</span>
          </Space>
        ) : (
          <span style={{ color: palette.textSecondary }}>二维码即将就绪…</span>
        )}
        {lifetime ? <span style={{ color: palette.textMuted, fontSize: 12 }}>{lifetime}</span> : null}
        <LocalOnlyNotice show={localOnly(session)} style={{ width: '100%' }} />
        {session?.authUrl ? (
          <a href={session.authUrl} target="_blank" rel="noreferrer" style={{ fontSize: 12, wordBreak: 'break-all' }}>
            {session.authUrl}
          </a>
        ) : null}
      </div>
    </Modal>
  );
}
