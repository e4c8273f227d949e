// The stored customer-service code and its upload.

import { useCallback, useEffect, useState } from 'react';
import { supportImageRefusal } from '@/lib/admin/system';
import { supportCodeApi } from '@/lib/endpoints/adminSystem';
import { toast } from '@/lib/toast';

/** The stored customer-service code and its replacement. */
export function useSupportCode() {
  const [url, setUrl] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const [uploading, setUploading] = useState(false);
  // The stored code could not be read: not the same as "none configured".
  const [failed, setFailed] = useState(false);
  const [nonce, setNonce] = useState(0);

  useEffect(() => {
    let alive = true;
    setLoading(true);
    supportCodeApi
      .get()
      .then((u) => {
        if (!alive) return;
        setUrl(u);
        setFailed(false);
      })
      .catch((e) => {
        console.error('加载二维码失败:', e);
        if (alive) setFailed(true);
      })
      .finally(() => alive && setLoading(false));
    return () => {
      alive = false;
    };
  }, [nonce]);
  const reload = useCallback(() => setNonce((n) => n + 1), []);

  /** Checks the file here first; only an image within the size limit is posted. */
  const upload = useCallback(async (file: File) => {
    const refusal = supportImageRefusal(file);
    if (refusal) {
      toast.error(refusal);
      return;
    }
    setUploading(true);
    try {
      setUrl(await supportCodeApi.upload(file));
      toast.success('企业微信二维码已更新');
    } catch (e) {
      toast.error((e instanceof Error && e.message) || '上传失败');
    } finally {
      setUploading(false);
    }
  }, []);

  return { url, loading, failed, reload, uploading, upload };
}
