// The customer-service code the administrator uploaded, as the agent's and the customer's support
// pages show it: one load and one framed picture, with each page's own texts around it.
import { useEffect, useState } from 'react';
import { Image, Spin } from 'antd';
import { QrcodeOutlined } from '@ant-design/icons';
import LoadError from '@/components/LoadError';
import { resolveMediaUrl } from '@/lib/config';
import * as palette from '@/lib/palette';

/** The code's address, null when none is set; `failed` when it could not be asked for. */
export function useSupportCode(): { url: string | null; loading: boolean; failed: boolean; reload: () => void } {
  const [url, setUrl] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  // No answer (or a refusal) is not the same as "none configured".
  const [failed, setFailed] = useState(false);
  const [nonce, setNonce] = useState(0);
  useEffect(() => {
    let alive = true;
    setLoading(true);
    fetch(resolveMediaUrl('/api/support/qrcode'))
      .then((r) => r.json() as Promise<{ success?: boolean; data?: { url?: string | null } }>)
      .then((body) => {
        if (!alive) return;
        if (!body?.success) throw new Error('support code refused');
        setUrl(body.data?.url ? resolveMediaUrl(body.data.url) : null);
        setFailed(false);
      })
      .catch(() => alive && setFailed(true))
      .finally(() => alive && setLoading(false));
    return () => {
      alive = false;
    };
  }, [nonce]);
  return { url, loading, failed, reload: () => setNonce((n) => n + 1) };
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
  /** Given, a failed load shows its error and this retry inside the frame. */
  onRetry?: () => void;
  failed?: boolean;
}

const SIZE = 260;

export default function SupportCode({ url, loading, emptyText, gap = 12, square = false, failed = false, onRetry }: Props) {
  return (
    <div style={{ display: 'inline-block', padding: 12, border: `3px solid ${palette.wechat}`, borderRadius: 12, marginBottom: gap }}>
      {loading ? (
        <div style={{ width: SIZE, height: SIZE, display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
          <Spin />
        </div>
      ) : failed && onRetry ? (
        <div style={{ width: SIZE }}>
          <LoadError text="客服二维码加载失败" onRetry={onRetry} />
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
