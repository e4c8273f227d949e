/** The platform's response envelope as the clients read it. */
export interface ApiEnvelope<T = unknown> {
  success?: boolean;
  code?: number;
  message?: string;
  msg?: string;
  error?: string | { message?: string };
  data?: T;
  pagination?: unknown;
  blockedReason?: string;
  [key: string]: unknown;
}

export function extractErrorMessage(body: unknown): string {
  if (body === null || body === undefined || body === '') return '';
  if (typeof body === 'string') return body;
  if (typeof body !== 'object') return '';
  const b = body as ApiEnvelope;
  if (typeof b.error === 'string') return b.error;
  const candidates = [
    b.message,
    b.error && typeof b.error === 'object' ? b.error.message : undefined,
    b.msg,
  ];
  for (const c of candidates) {
    if (typeof c === 'string' && c !== '') return c;
  }
  return '';
}

/** A failure's own text, else the page's wording for it. */
export function errorText(error: unknown, fallback: string): string {
  return (error instanceof Error && error.message) || fallback;
}
