'use client';

// A danger confirmation for the lead pages.

import { useState, type ReactNode } from 'react';
import { Modal } from 'antd';
import { ExclamationCircleFilled } from '@ant-design/icons';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

interface Props {
  title: ReactNode;
  content: ReactNode;
  okText: string;
  onConfirm: () => Promise<void>;
  onClose: () => void;
}

/** A danger confirmation that loads when it is asked for; busy while the action runs. */
export default function ConfirmDialog({ title, content, okText, onConfirm, onClose }: Props) {
  const [busy, setBusy] = useState(false);
  return (
    <Modal
      open
      width={420}
      title={
        <span>
          <ExclamationCircleFilled style={{ color: readable(palette.gold), marginRight: 8 }} />
          {title}
        </span>
      }
      okText={okText}
      okButtonProps={{ danger: true }}
      cancelText="取消"
      confirmLoading={busy}
      onCancel={onClose}
      onOk={async () => {
        setBusy(true);
        try {
          await onConfirm();
        } finally {
          setBusy(false);
          onClose();
        }
      }}
    >
      {content}
    </Modal>
  );
}
