// Provider API addresses are build settings (NEXT_PUBLIC_*), defaulting to the
// providers' public endpoints. Each value is read here and nowhere else.

function setting(value: string | undefined, fallback: string): string {
  const text = (value ?? '').trim();
  return (text || fallback).replace(/\/+$/, '');
}

export const TENCENT_BASE_URL = setting(
  process.env.NEXT_PUBLIC_TENCENT_BASE_URL,
  'https://tokenhub.tencentmaas.com',
);
export const ALIBABA_BASE_URL = setting(
  process.env.NEXT_PUBLIC_ALIBABA_BASE_URL,
  'https://dashscope.aliyuncs.com',
);
// The Ark address carries its /api/v3 prefix.
export const VOLCANO_BASE_URL = setting(
  process.env.NEXT_PUBLIC_VOLCANO_BASE_URL,
  'https://ark.cn-beijing.volces.com/api/v3',
);

// Voice used for MiniMax speech when a phase names none.
export const MINIMAX_DEFAULT_VOICE_ID = setting(process.env.NEXT_PUBLIC_MINIMAX_VOICE_ID, 'male-qn-qingse');
