// Downloading, copying and deleting materials.

import type { Dispatch, SetStateAction } from 'react';
import { materialsApi } from '@/lib/endpoints/materials';
import { runDownload } from '@/lib/materials/download';
import { downloadPlan, type MaterialView } from '@/lib/materials/rules';
import { toast } from '@/lib/toast';

/** Download, copy and delete, each updating the loaded rows and the open preview in place. */
export function useMaterialActions(
  setRows: Dispatch<SetStateAction<MaterialView[]>>,
  setPreview: Dispatch<SetStateAction<MaterialView | null>>,
) {
  const download = async (m: MaterialView) => {
    const plan = downloadPlan(m);
    if (plan.kind === 'files' && plan.files.length > 1) {
      const pictures = plan.files.every((f) => m.images.includes(f.url));
      toast.success(pictures ? `正在下载 ${plan.files.length} 张图片` : `正在下载 ${plan.files.length} 个文件`);
    }
    await runDownload(plan);
    if (plan.kind === 'text' || plan.files.length === 1) toast.success('已下载');
    const at = new Date().toISOString();
    try {
      await materialsApi.markDownloaded(m.id, at);
      setRows((rows) => rows.map((r) => (r.id === m.id ? { ...r, downloadedAt: at } : r)));
      setPreview((p) => (p && p.id === m.id ? { ...p, downloadedAt: at } : p));
    } catch {
      // The mark is a convenience; a failure is not worth a message.
    }
  };

  const copy = async (m: MaterialView) => {
    try {
      await navigator.clipboard.writeText(m.content);
      toast.success('已复制到剪贴板');
    } catch {
      toast.error('复制失败');
    }
  };

  const remove = async (m: MaterialView) => {
    try {
      await materialsApi.remove(m.id);
      setRows((rows) => rows.filter((r) => r.id !== m.id));
      toast.success('已删除');
    } catch {
      toast.error('删除失败');
    }
  };

  return { download, copy, remove };
}

export type MaterialActions = ReturnType<typeof useMaterialActions>;
