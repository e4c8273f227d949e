'use client';

// A form field that uploads one audio or video file.

import { useState } from 'react';
import { Button, Upload } from 'antd';
import type { UploadFile } from 'antd';
import { UploadOutlined } from '@ant-design/icons';
import { uploadMedia } from '@/lib/endpoints/mediaUpload';

export interface MediaUploadFieldProps {
  value?: string;
  onChange?: (url: string | undefined) => void;
  accept: string;
  buttonText: string;
}

/**
 * One file, sent to the platform as soon as it is chosen; the form value is the stored
 * file's address, which the clone request carries.
 */
export default function MediaUploadField({ value, onChange, accept, buttonText }: MediaUploadFieldProps) {
  const [files, setFiles] = useState<UploadFile[]>([]);

  return (
    <Upload
      accept={accept}
      maxCount={1}
      fileList={files}
      onChange={({ fileList }) => {
        setFiles(fileList.slice(-1));
        if (fileList.length === 0) onChange?.(undefined);
      }}
      customRequest={({ file, onSuccess, onError }) => {
        const blob = file as File;
        uploadMedia(blob, blob.name || 'upload')
          .then((uploaded) => {
            onChange?.(uploaded.url);
            onSuccess?.(uploaded);
          })
          .catch((err: unknown) => {
            onChange?.(undefined);
            onError?.(err instanceof Error ? err : new Error('上传失败'));
          });
      }}
    >
      <Button icon={<UploadOutlined />} data-uploaded={value ? 'yes' : 'no'}>
        {buttonText}
      </Button>
    </Upload>
  );
}
