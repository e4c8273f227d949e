// The mobile app's latest version with the page's defaults, and the absolute download address.

export interface AppVersion {
  version: string;
  buildNumber: number;
  downloadUrl: string;
  changelog: string;
  size: string;
  forceUpdate: boolean;
}

/**
 * Deployment setting: where the mobile app is downloaded when the platform names no address.
 * Unset, there is none: the export carries no installer, and a made-up path would open the app itself.
 */
export const DEFAULT_APP_DOWNLOAD_URL: string = process.env.NEXT_PUBLIC_APP_DOWNLOAD_URL || '';

export const DEFAULT_APP_VERSION: AppVersion = {
  version: '1.0.1',
  buildNumber: 1,
  downloadUrl: DEFAULT_APP_DOWNLOAD_URL,
  changelog:
    '紫色品牌视觉升级：APK 端 UI 全面与桌面安装版对齐，主色统一为品牌紫 #6D28D9；登录页与启动页 LOGO 更新为方案 B，修复 LOGO 圆角裁切问题。',
  size: '70.0 MB',
  forceUpdate: false,
};

const present = (v: unknown) => v !== undefined && v !== null && v !== '';

/** Each member missing or empty in the answer takes its default. */
export function withDefaults(raw: unknown): AppVersion {
  const r = raw && typeof raw === 'object' ? (raw as Record<string, unknown>) : {};
  const pick = <K extends keyof AppVersion>(key: K): AppVersion[K] =>
    (present(r[key]) ? r[key] : DEFAULT_APP_VERSION[key]) as AppVersion[K];
  const build = Number(pick('buildNumber'));
  return {
    version: String(pick('version')),
    buildNumber: Number.isFinite(build) ? build : DEFAULT_APP_VERSION.buildNumber,
    downloadUrl: String(pick('downloadUrl')),
    changelog: String(pick('changelog')),
    size: String(pick('size')),
    forceUpdate: pick('forceUpdate') === true,
  };
}

/** "http://" or "https://" addresses stay; anything else is put after the page's own origin; none stays none. */
export function absoluteDownloadUrl(url: string, origin: string): string {
  if (!url.trim()) return '';
  if (/^https?:\/\//.test(url)) return url;
  return origin + url;
}
