// A forwarding code's QR picture.

import { useState } from 'react';
import { Button, QRCode, Spin } from 'antd';
import { ReloadOutlined } from '@ant-design/icons';
import { resolveMediaUrl } from '@/lib/config';
import * as palette from '@/lib/palette';
import type { CodeRow } from '@/lib/share/rules';

const SIZE = 220;

/**
 * The code's QR picture, drawn by the platform when it is opened here (lists carry only its
 * address). A code without a picture address gets the same QR code drawn in the page.
 */
export default function CodePicture({ code }: { code: CodeRow }) {
  const [state, setState] = useState<'loading' | 'shown' | 'failed'>('loading');
  const [attempt, setAttempt] = useState(0);

  if (!code.qrCodeImage) return code.qrContent ? <QRCode value={code.qrContent} size={SIZE} /> : null;
  if (state === 'failed') {
    return (
      <div style={{ width: SIZE, height: SIZE, display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', gap: 12, border: `1px dashed ${palette.border}`, borderRadius: 8 }}>
        <span style={{ color: palette.textMuted }}>二维码加载失败</span>
        <Button
          size="small"
          icon={<ReloadOutlined />}
          onClick={() => {
            setState('loading');
            setAttempt((n) => n + 1);
          }}
        >
          重试
        </Button>
      </div>
    );
  }
  const source = resolveMediaUrl(code.qrCodeImage);
  return (
    <Spin spinning={state === 'loading'} tip="正在生成二维码…">
      {/* eslint-disable-next-line @next/next/no-img-element */}
      <img
        key={attempt}
        src={attempt ? `${source}${source.includes('?') ? '&' : '?'}retry=${attempt}` : source}
        alt={`转发二维码 ${code.title}`}
        width={SIZE}
        height={SIZE}
        style={{ display: 'block' }}
        onLoad={() => setState('shown')}
        onError={() => setState('failed')}
      />
    </Spin>
  );
}
