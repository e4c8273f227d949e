// Where customers apply for provider keys. Deployment settings, fixed at build time.
export const PROVIDER_CONSOLE_URLS: Record<'dashscope' | 'tokenhub' | 'volcano', string> = {
  dashscope: process.env.NEXT_PUBLIC_DASHSCOPE_CONSOLE_URL || 'https://bailian.console.aliyun.com/?tab=model#/api-key',
  tokenhub: process.env.NEXT_PUBLIC_TOKENHUB_CONSOLE_URL || 'https://console.cloud.tencent.com/tokenhub',
  volcano:
    process.env.NEXT_PUBLIC_VOLCANO_CONSOLE_URL || 'https://console.volcengine.com/ark/region:ark+cn-beijing/apiKey',
};
