// The customer-service code the administrator uploaded, as the agent's and the customer's support
// pages show it: one load and one framed picture, with each page's own texts around it.
import { useEffect, useState } from 'react';
import { Image, Spin } from 'antd';
import { QrcodeOutlined } from '@ant-design/icons';
import { resolveMediaUrl } from '@/lib/config';
import * as palette from '@/lib/palette';

/** The code's address, null when none is set; `failed` when it could not be asked for. */
export function useSupportCode(): { url: string | null; loading: boolean; failed: boolean } {
  const [url, setUrl] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    let alive = true;
    fetch(resolveMediaUrl('/api/support/qrcode'))
      .then((r) => r.json() as Promise<{ success?: boolean; data?: { url?: string | null } }>)
      .then((body) => {
        if (alive && body?.success && body.data?.url) setUrl(resolveMediaUrl(body.data.url));
      })
      .catch(() => alive && setFailed(true))
      .finally(() => alive && setLoading(false));
    return () => {
      alive = false;
    };
  }, []);
  return { url, loading, failed };
}

interface Props {
  url: string | null;
  loading: boolean;
  /** Shown in the frame while no code is set. */
  emptyText: string;
  /** Space under the frame. */
  gap?: number;
  /** Keep the picture square at the frame's size. */
  square?: boolean;
}

const SIZE = 260;

export default function SupportCode({ url, loading, emptyText, gap = 12, square = false }: Props) {
  return (
    <div style={{ display: 'inline-block', padding: 12, border: `3px solid ${palette.wechat}`, borderRadius: 12, marginBottom: gap }}>
      {loading ? (
        <div style={{ width: SIZE, height: SIZE, display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
          <Spin />
        </div>
      ) : url ? (
        <div>
          <Image src={url} width={SIZE} height={square ? SIZE : undefined} alt="企业微信客服二维码" />
          <div style={{ color: palette.textSecondary, fontSize: 12 }}>点击放大</div>
        </div>
      ) : (
        <div style={{ width: SIZE, height: SIZE, display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', color: palette.textSecondary }}>
          <QrcodeOutlined style={{ fontSize: 64, marginBottom: 12 }} />
          {emptyText}
        </div>
      )}
    </div>
  );
}
