// Where the platform server lives. The value is fixed at build time
// (NEXT_PUBLIC_PLATFORM_ORIGIN); an empty value means "same origin".
const BUILD_PLATFORM_ORIGIN: string = process.env.NEXT_PUBLIC_PLATFORM_ORIGIN ?? '';

declare global {
  // Test-only: the browser and unit suites start their platform server on a free
  // port and set this before the site's scripts run. Release pages never set it.
  // eslint-disable-next-line no-var
  var __LUMORA_TEST_PLATFORM_ORIGIN__: string | undefined;
}

function stripTrailingSlashes(value: string): string {
  return value.replace(/\/+$/, '');
}

export function getPlatformOrigin(): string {
  const override = globalThis.__LUMORA_TEST_PLATFORM_ORIGIN__;
  return stripTrailingSlashes(typeof override === 'string' ? override : BUILD_PLATFORM_ORIGIN);
}

export function getApiBase(): string {
  const origin = getPlatformOrigin();
  return origin ? `${origin}/api` : '/api';
}

export const PLATFORM_ORIGIN = getPlatformOrigin();
export const API_BASE = getApiBase();

const PASS_THROUGH = /^(https?:\/\/|\/\/|data:|blob:)/i;

/** Media and API addresses from the server are relative to the platform origin. */
export function resolveMediaUrl(path: string): string {
  if (!path || PASS_THROUGH.test(path)) return path;
  return getPlatformOrigin() + path;
}
