// Operator contact and ownership lines shown on public pages.
export const OWNERSHIP_NOTICE = '© 2026 LumoraAI 智能商业平台 版权所有';
export const CONTACT_LINES = [
  { label: '在线客服', value: '登录后进入“在线客服”扫码联系' },
  { label: '工单服务', value: '登录后在“我的工单”提交问题' },
  { label: '服务时间', value: '工作日 9:00–18:00' },
];
