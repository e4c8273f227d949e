'use client';

// Copying, downloading and deleting forwarding codes.

import { Modal } from 'antd';
import { useCallback } from 'react';
import { resolveMediaUrl } from '@/lib/config';
import { shareApi } from '@/lib/endpoints/share';
import { saveBlob } from '@/lib/materials/download';
import { copyRefusal, deleteHeading, downloadName, downloadRefusal, type CodeRow } from '@/lib/share/rules';
import { toast } from '@/lib/toast';

/** Copy, download and delete of a forwarding code; render the returned holder once. */
export function useCodeActions(onDeleted: () => void) {
  const [modal, holder] = Modal.useModal();

  const copy = useCallback(async (row: CodeRow) => {
    const refusal = copyRefusal(row);
    if (refusal) return toast.warning(refusal);
    try {
      await navigator.clipboard.writeText(row.qrContent);
      toast.success('短链已复制');
    } catch {
      toast.error('复制失败，请手动复制短链');
    }
  }, []);

  const download = useCallback(async (row: CodeRow) => {
    const refusal = downloadRefusal(row);
    if (refusal) return toast.warning(refusal);
    try {
      const response = await fetch(resolveMediaUrl(row.qrCodeImage));
      if (!response.ok) throw new Error(String(response.status));
      saveBlob(await response.blob(), downloadName(row.title));
      toast.success('二维码已下载');
    } catch {
      toast.error('二维码下载失败，请稍后重试');
    }
  }, []);

  const remove = useCallback(
    (row: CodeRow) => {
      void modal.confirm({
        title: deleteHeading(row.title),
        content: '删除后该转发二维码将失效，确定继续吗？',
        okText: '确认删除',
        okButtonProps: { danger: true },
        cancelText: '取消',
        onOk: async () => {
          try {
            await shareApi.deleteCode(row.id);
            toast.success('已删除');
            onDeleted();
          } catch {
            toast.error('删除失败');
          }
        },
      });
    },
    [modal, onDeleted],
  );

  return { copy, download, remove, holder };
}
