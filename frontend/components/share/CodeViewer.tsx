// A forwarding code at full size with its short link.

import { Button, Modal, Space } from 'antd';
import { CopyOutlined, DownloadOutlined } from '@ant-design/icons';
import LocalOnlyNotice from '@/components/LocalOnlyNotice';
import * as palette from '@/lib/palette';
import { platformLabels, type CodeRow } from '@/lib/share/rules';
import CodePicture from './CodePicture';

interface Props {
  code: CodeRow | null;
  onClose: () => void;
  onCopy: (row: CodeRow) => void;
  onDownload: (row: CodeRow) => void;
}

/** A code's QR code at full size (drawn when the viewer opens), with the app to scan it with and its short link. */
export default function CodeViewer({ code, onClose, onCopy, onDownload }: Props) {
  return (
    <Modal open={!!code} title="转发二维码" width={400} footer={null} onCancel={onClose} destroyOnClose>
      {code ? (
        <div style={{ textAlign: 'center' }}>
          <div style={{ display: 'inline-block', marginBottom: 12 }}>
            <CodePicture code={code} />
          </div>
          <div style={{ marginBottom: 8 }}>
            用<b style={{ color: palette.primary }}>{platformLabels(code.platforms)}</b>App扫码，直达视频一键转发
          </div>
          <div style={{ fontSize: 12, color: palette.textMuted, wordBreak: 'break-all', marginBottom: 16 }}>{code.qrContent}</div>
          <LocalOnlyNotice show={code.localOnly} style={{ marginBottom: 16, textAlign: 'left' }} />
          <Space>
            <Button icon={<DownloadOutlined />} onClick={() => onDownload(code)}>
              下载二维码
            </Button>
            <Button type="primary" icon={<CopyOutlined />} onClick={() => onCopy(code)}>
              复制短链
            </Button>
          </Space>
        </div>
      ) : null}
    </Modal>
  );
}
