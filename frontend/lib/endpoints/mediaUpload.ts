// The platform's upload endpoint.

import { resolveMediaUrl } from '../config';
import { send } from '../transport';

export interface UploadedMedia {
  url: string;
  name?: string;
  size?: number;
  mimeType?: string;
}

type UploadAnswer = { success?: boolean; message?: string; data?: UploadedMedia } | null;

/** Sends one file to the platform's upload endpoint; the answer's `url` is the stored file's address. */
export async function uploadMedia(file: Blob, fileName: string): Promise<UploadedMedia> {
  const form = new FormData();
  form.append('file', file, fileName);
  let status: number;
  let body: UploadAnswer;
  try {
    const { response } = await send({ method: 'POST', url: resolveMediaUrl('/api/upload'), data: form, timeout: 0 });
    status = response.status;
    body = response.data && typeof response.data === 'object' ? (response.data as UploadAnswer) : null;
  } catch (err) {
    throw new Error((err instanceof Error && err.message) || '网络请求失败');
  }
  if (status < 200 || status >= 300 || !body?.success || !body.data?.url) {
    throw new Error(body?.message || `上传失败: ${status}`);
  }
  return body.data;
}
