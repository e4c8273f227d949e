// Why a clone failed.

import { Typography } from 'antd';

export default function FailReason({ text }: { text?: string | null }) {
  if (!text) return null;
  return (
    <Typography.Text type="danger" style={{ display: 'block', fontSize: 12, maxWidth: 320 }} className="clone-fail-reason">
      {text}
    </Typography.Text>
  );
}
