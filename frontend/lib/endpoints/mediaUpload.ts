import { resolveMediaUrl } from '../config';
import { getAuthToken } from '../session';

export interface UploadedMedia {
  url: string;
  name?: string;
  size?: number;
  mimeType?: string;
}

/** Sends one file to the platform's upload endpoint; the answer's `url` is the stored file's address. */
export async function uploadMedia(file: Blob, fileName: string): Promise<UploadedMedia> {
  const form = new FormData();
  form.append('file', file, fileName);
  let response: Response;
  try {
    response = await fetch(resolveMediaUrl('/api/upload'), {
      method: 'POST',
      headers: { Authorization: `Bearer ${getAuthToken() ?? ''}` },
      body: form,
    });
  } catch (err) {
    throw new Error((err instanceof Error && err.message) || '网络请求失败');
  }
  const body = (await response.json().catch(() => null)) as
    | { success?: boolean; message?: string; data?: UploadedMedia }
    | null;
  if (!response.ok || !body?.success || !body.data?.url) {
    throw new Error(body?.message || `上传失败: ${response.status}`);
  }
  return body.data;
}
