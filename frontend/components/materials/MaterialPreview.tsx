import { Button, Image, Modal, Space, Tag } from 'antd';
import { CopyOutlined, DownloadOutlined } from '@ant-design/icons';
import { resolveMediaUrl } from '@/lib/config';
import { kindOf, mediaAddress, type MaterialView } from '@/lib/materials/rules';
import * as palette from '@/lib/palette';
import { CategoryTag, DownloadTag } from './MaterialTags';
import type { MaterialActions } from './useMaterialActions';

interface Props {
  item: MaterialView | null;
  actions: MaterialActions;
  onClose: () => void;
}

export default function MaterialPreview({ item: p, actions, onClose }: Props) {
  return (
    <Modal
      open={!!p}
      width={800}
      title={p?.title}
      onCancel={onClose}
      footer={
        p
          ? [
              <Button key="copy" icon={<CopyOutlined />} onClick={() => void actions.copy(p)}>
                复制
              </Button>,
              <Button key="download" icon={<DownloadOutlined />} onClick={() => void actions.download(p)}>
                下载
              </Button>,
              <Button key="close" type="primary" onClick={onClose}>
                关闭
              </Button>,
            ]
          : null
      }
    >
      {p ? (
        <div>
          <Space style={{ marginBottom: 12 }}>
            <CategoryTag category={p.category} />
            <DownloadTag m={p} />
            {p.images.length > 0 ? <Tag color="orange">{`${p.images.length} 张图片`}</Tag> : null}
          </Space>
          {p.images.length > 0 ? (
            <div style={{ display: 'grid', gridTemplateColumns: 'repeat(3, 1fr)', gap: 8 }}>
              <Image.PreviewGroup>
                {p.images.map((src, i) => (
                  <Image key={i} src={resolveMediaUrl(src)} alt={`${p.title} ${i + 1}`} style={{ width: '100%', objectFit: 'cover' }} />
                ))}
              </Image.PreviewGroup>
            </div>
          ) : mediaAddress(p) && kindOf(p.category) === 'video' ? (
            <video src={resolveMediaUrl(p.content)} controls style={{ width: '100%', maxHeight: 400 }} />
          ) : mediaAddress(p) ? (
            <Image src={resolveMediaUrl(p.content)} alt={p.title} style={{ maxWidth: '100%' }} />
          ) : (
            <div style={{ whiteSpace: 'pre-wrap', maxHeight: 400, overflowY: 'auto', background: palette.layout, padding: 12, borderRadius: 8 }}>
              {p.content}
            </div>
          )}
          {p.images.length > 0 && p.content ? (
            <div style={{ marginTop: 12, background: palette.layout, padding: 12, borderRadius: 8 }}>
              <div style={{ fontWeight: 600, marginBottom: 4 }}>文案内容：</div>
              <div style={{ whiteSpace: 'pre-wrap' }}>{p.content}</div>
            </div>
          ) : null}
        </div>
      ) : null}
    </Modal>
  );
}
