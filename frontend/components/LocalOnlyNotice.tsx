// The warning beside QR codes that only this computer can open.

import { Alert } from 'antd';
import { LOCAL_ONLY_QR } from '@/lib/publicOrigin';

/** The warning beside a QR code that only this computer can open. */
export default function LocalOnlyNotice({ show, style }: { show: boolean; style?: React.CSSProperties }) {
  if (!show) return null;
  return <Alert type="warning" showIcon message={LOCAL_ONLY_QR} data-testid="local-only-qr" style={style} />;
}
