// The new password after a reset, to pass on.

import { Modal } from 'antd';
import * as palette from '@/lib/palette';

/** After a reset: the new password in large type, to pass on to the customer. */
export default function ResetResultDialog({ result, onClose }: { result: { name: string; password: string } | null; onClose: () => void }) {
  return (
    <Modal open={!!result} title="密码重置成功" onOk={onClose} onCancel={onClose} okText="知道了" cancelButtonProps={{ style: { display: 'none' } }}>
      {result ? (
        <div>
          <p>客户 {result.name} 的密码已重置为：</p>
          <div data-testid="new-password" style={{ fontSize: 28, fontWeight: 700, color: palette.primary, letterSpacing: 1, margin: '12px 0', userSelect: 'all' }}>
            {result.password}
          </div>
          <p style={{ color: palette.textSecondary }}>请告知客户尽快登录并修改密码。</p>
        </div>
      ) : null}
    </Modal>
  );
}
