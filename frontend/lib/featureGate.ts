// A customer whose feature is switched off is refused on that feature's routes with the gate's
// own text; pages show that text instead of offering actions that would fail.
import { ApiError } from './fetchApi';

const GATE_TEXT = /^您的账号未开通「[^」]+」功能/;

/** The gate's text when `error` is the refusal of a switched-off feature, else null. */
export function featureOffText(error: unknown): string | null {
  if (!(error instanceof Error) || !error.message) return null;
  // fetchApi keeps the status; the quiet client hands on only the server's text.
  if (error instanceof ApiError) return error.code === 403 ? error.message : null;
  return GATE_TEXT.test(error.message) ? error.message : null;
}
