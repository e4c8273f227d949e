'use client';

// Materials for a run: local files or platform uploads.

import { useState } from 'react';
import { Button, Space, Tag, Typography, Upload } from 'antd';
import type { UploadFile } from 'antd';
import { FolderOpenOutlined, PlusOutlined } from '@ant-design/icons';
import { MAX_FILES, MAX_FILE_BYTES, UPLOAD_HINT, type FactoryFile } from '@/lib/factory/contentTypes';
import { isDesktop } from '@/lib/desktop/host';
import { chooseDesktopFiles, uploadToPlatform } from '@/lib/factory/uploads';
import { resolveMediaUrl } from '@/lib/config';
import { toast } from '@/lib/toast';

interface Props {
  files: FactoryFile[];
  onChange: (files: FactoryFile[]) => void;
}

const ACCEPT = '.jpg,.jpeg,.png,.mp4,.mov,.pdf,.doc,.docx,.txt';

/**
 * Materials for a run: local files through the native dialog in the desktop
 * window, uploads to the platform in a browser.
 */
export default function MaterialPicker({ files, onChange }: Props) {
  const desktop = isDesktop();
  const [uploads, setUploads] = useState<UploadFile[]>([]);

  if (desktop) {
    const pick = async () => {
      try {
        onChange(await chooseDesktopFiles(files));
      } catch (err) {
        toast.error(`选择文件失败: ${err instanceof Error ? err.message : String(err)}`);
      }
    };
    return (
      <div>
        <Space wrap style={{ marginBottom: 8 }}>
          {files.map((f) => (
            <Tag key={f.uid} closable onClose={() => onChange(files.filter((x) => x.uid !== f.uid))} title={f.path}>
              {f.name}
            </Tag>
          ))}
        </Space>
        <div>
          <Button icon={<FolderOpenOutlined />} onClick={pick} disabled={files.length >= MAX_FILES}>
            选择本地素材
          </Button>
        </div>
        <Typography.Text type="secondary">{UPLOAD_HINT}</Typography.Text>
      </div>
    );
  }

  const sync = (list: UploadFile[]) => {
    setUploads(list);
    onChange(
      list
        // A file the platform did not take is still named in the request texts.
        .filter((f) => f.status !== 'removed')
        .map((f) => {
          const url = f.url || (f.response as { url?: string } | undefined)?.url;
          return url ? { uid: f.uid, name: f.name, url } : { uid: f.uid, name: f.name };
        }),
    );
  };

  return (
    <div>
      <Upload
        listType="picture-card"
        multiple
        maxCount={MAX_FILES}
        accept={ACCEPT}
        fileList={uploads}
        beforeUpload={(file) => {
          if (file.size > MAX_FILE_BYTES) {
            toast.error(`${file.name} 超过 100MB，未添加`);
            return Upload.LIST_IGNORE;
          }
          return true;
        }}
        customRequest={({ file, onProgress, onSuccess, onError }) => {
          uploadToPlatform(file as Blob, (percent) => onProgress?.({ percent }))
            .then((url) => onSuccess?.({ url }))
            .catch((err: unknown) => {
              const text = err instanceof Error ? err.message : '上传失败';
              toast.error(`${(file as File).name} 上传失败: ${text}`);
              onError?.(err instanceof Error ? err : new Error(text));
            });
        }}
        onChange={({ fileList }) => sync(fileList)}
        onPreview={(f) => {
          const url = f.url || (f.response as { url?: string } | undefined)?.url;
          if (url) window.open(resolveMediaUrl(url), '_blank');
          else toast.info('视频/文档上传后可在服务器中查看');
        }}
      >
        {uploads.length >= MAX_FILES ? null : (
          <div>
            <PlusOutlined />
            <div style={{ marginTop: 8 }}>上传素材</div>
          </div>
        )}
      </Upload>
      <Typography.Text type="secondary">{UPLOAD_HINT}</Typography.Text>
    </div>
  );
}
