// Marking chosen earnings settled or failed.

import { Button, Modal, Space } from 'antd';
import { useState } from 'react';
import type { EarningRecord, Id } from '@/lib/endpoints/admin';
import { adminApi } from '@/lib/endpoints/admin';
import { errorText } from '@/lib/errors';
import { toast } from '@/lib/toast';

interface Props {
  rows: EarningRecord[];
  selected: Id[];
  /** After a mark, worked or not: the list and the figures are read again. */
  onMarked: () => void;
}

const SHOWN = { paid: '已结算', failed: '失败' } as const;

/** Marks the chosen pending entries settled or failed, after a confirmation naming count and sum. */
export default function SettleBar({ rows, selected, onMarked }: Props) {
  const [modal, holder] = Modal.useModal();
  const [busy, setBusy] = useState(false);
  const chosen = rows.filter((r) => r.id !== undefined && selected.map(String).includes(String(r.id)));
  const sum = chosen.reduce((s, r) => s + (Number(r.amount) || 0), 0);

  const mark = (status: 'paid' | 'failed') => {
    void modal.confirm({
      title: `标记为“${SHOWN[status]}”`,
      content: `将所选 ${chosen.length} 条记录（合计 ¥${sum.toFixed(2)}）标记为“${SHOWN[status]}”？标记后不能更改。`,
      okText: '确认标记',
      okButtonProps: status === 'failed' ? { danger: true } : undefined,
      cancelText: '取消',
      onOk: async () => {
        setBusy(true);
        try {
          await adminApi.markEarnings(chosen.map((r) => r.id as Id), status);
          toast.success(`已标记 ${chosen.length} 条记录为“${SHOWN[status]}”`);
        } catch (e) {
          toast.error(errorText(e, '标记失败'));
        } finally {
          setBusy(false);
          onMarked();
        }
      },
    });
  };

  return (
    <Space wrap style={{ marginBottom: 12 }}>
      {holder}
      <span>{chosen.length > 0 ? `已选 ${chosen.length} 条，合计 ¥${sum.toFixed(2)}` : '勾选待结算记录后可标记结算结果'}</span>
      <Button type="primary" disabled={chosen.length === 0} loading={busy} onClick={() => mark('paid')}>
        标记已结算
      </Button>
      <Button danger disabled={chosen.length === 0} loading={busy} onClick={() => mark('failed')}>
        标记失败
      </Button>
    </Space>
  );
}
