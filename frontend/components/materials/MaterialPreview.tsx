// One material in full.

import { Button, Image, Modal, Space, Tag } from 'antd';
import { CopyOutlined, DownloadOutlined } from '@ant-design/icons';
import { resolveMediaUrl } from '@/lib/config';
import { mediaAddress, type MaterialView } from '@/lib/materials/rules';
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
              <Button key="copy" icon={<CopyOutlined />} disabled={!p.content} onClick={() => void actions.copy(p)}>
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
            {p.videos.length > 0 ? <Tag color="magenta">{`${p.videos.length} 个视频`}</Tag> : null}
          </Space>
          {p.images.length > 0 ? (
            <div style={{ display: 'grid', gridTemplateColumns: 'repeat(3, 1fr)', gap: 8 }} data-testid="material-images">
              <Image.PreviewGroup>
                {p.images.map((src, i) => (
                  <Image key={i} src={resolveMediaUrl(src)} alt={`${p.title} ${i + 1}`} style={{ width: '100%', objectFit: 'cover' }} />
                ))}
              </Image.PreviewGroup>
            </div>
          ) : mediaAddress(p) ? (
            <Image src={resolveMediaUrl(p.content)} alt={p.title} style={{ maxWidth: '100%' }} />
          ) : null}
          {p.videos.map((src) => (
            <video key={src} src={resolveMediaUrl(src)} controls data-testid="material-video" style={{ width: '100%', maxHeight: 400, marginTop: 8, background: palette.black }} />
          ))}
          {p.content && !mediaAddress(p) ? (
            <div style={{ marginTop: p.images.length || p.videos.length ? 12 : 0, background: palette.layout, padding: 12, borderRadius: 8 }} data-testid="material-text">
              {p.images.length || p.videos.length ? <div style={{ fontWeight: 600, marginBottom: 4 }}>文案内容：</div> : null}
              <div style={{ whiteSpace: 'pre-wrap', overflowWrap: 'anywhere', maxHeight: 400, overflowY: 'auto' }}>{p.content}</div>
            </div>
          ) : null}
        </div>
      ) : null}
    </Modal>
  );
}
