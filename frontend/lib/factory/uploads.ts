// Where chosen materials live. Inside the desktop window they stay on this
// machine, chosen with the native dialog; in a plain browser they are uploaded
// to the platform, and their returned addresses are what composition and prompts use.
import apiService from '@/lib/apiService';
import { openFiles } from '@/lib/desktop/host';
import { MAX_FILES, type FactoryFile } from './contentTypes';

export const FILE_FILTERS = [
  { name: '素材', extensions: ['jpg', 'jpeg', 'png', 'mp4', 'mov', 'pdf', 'doc', 'docx', 'txt'] },
];

export const VIDEO_EXT = /\.(mp4|mov|m4v|mkv|webm|avi)$/i;

function baseName(path: string): string {
  return path.split(/[\\/]/).pop() || path;
}

let nextUid = 1;

export function localFile(path: string): FactoryFile {
  return { uid: `local-${nextUid++}`, name: baseName(path), path };
}

/** Files picked in the native dialog, added to the ones already chosen (at most ten in all). */
export async function chooseDesktopFiles(chosen: FactoryFile[]): Promise<FactoryFile[]> {
  const paths = await openFiles({ title: '选择素材', multiple: true, filters: FILE_FILTERS });
  const known = new Set(chosen.map((f) => f.path));
  const added = paths.filter((p) => !known.has(p)).map(localFile);
  return [...chosen, ...added].slice(0, MAX_FILES);
}

/** Uploads one file to the platform; the answer's address is what later requests use. */
export async function uploadToPlatform(file: Blob, onProgress?: (percent: number) => void): Promise<string> {
  const data = (await apiService.upload('/upload', file, onProgress)) as Record<string, unknown> | null;
  const url = (data && (typeof data.url === 'string' ? data.url : typeof data.fileUrl === 'string' ? data.fileUrl : '')) || '';
  if (!url) throw new Error('上传失败：服务端未返回文件地址');
  return url;
}

/** How a file is named in requests: its address when it has one, else its name. */
export function fileRef(file: FactoryFile): string {
  return file.url || file.name;
}

export function fileList(files: FactoryFile[] | undefined): string {
  return (files ?? []).map(fileRef).join('\n');
}

/**
 * Whether a chosen file is a video: by its MIME type when one is known, or by the
 * extension of its name or of its platform address (the platform names stored
 * files by their content).
 */
export function isVideoFile(file: FactoryFile & { type?: string; mimeType?: string }): boolean {
  const mime = String(file.mimeType || file.type || '').toLowerCase();
  const path = (file.url ?? '').split(/[?#]/)[0];
  return mime.startsWith('video/') || VIDEO_EXT.test(file.name) || VIDEO_EXT.test(path);
}
