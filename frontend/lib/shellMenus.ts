// The shells' menu tables (customer, agent, administrator) and their selection rules.
// Icons are attached by the shell; this module stays free of React so the rules can be
// tested alone.

export interface MenuEntry {
  key: string;
  label?: string;
  icon?: string;
  path?: string;
  featureKey?: string;
  children?: MenuEntry[];
  type?: 'divider';
  danger?: boolean;
  action?: 'logout' | 'password';
}

export const CUSTOMER_MENU: MenuEntry[] = [
  { key: 'dashboard', label: '数据总览', icon: 'dashboard', path: '/customer/dashboard' },
  { key: 'ai-factory', label: 'AI创作工厂', icon: 'factory', path: '/customer/ai-factory', featureKey: 'factory' },
  // The desktop window has no address bar: every page a customer uses has a way in.
  { key: 'ai-chat', label: '商业助手', icon: 'chat', path: '/customer/ai-chat' },
  { key: 'digital-human', label: '数字人', icon: 'human', path: '/customer/digital-human' },
  {
    key: 'recruitment',
    label: '智能招聘',
    icon: 'recruit',
    featureKey: 'recruit',
    children: [
      { key: 'recruitment-board', label: '招聘看板', path: '/customer/recruitment' },
      { key: 'recruitment-publish', label: '职位发布', path: '/customer/recruitment/publish' },
      { key: 'recruitment-candidates', label: '候选人库', path: '/customer/recruitment/candidates' },
      { key: 'recruitment-auto', label: '自动招聘', path: '/customer/recruitment/auto' },
      { key: 'recruitment-platforms', label: '招聘平台管理', path: '/customer/recruitment/platforms' },
    ],
  },
  {
    key: 'acquisition',
    label: '智能获客',
    icon: 'leads',
    featureKey: 'leads',
    children: [
      { key: 'acquisition-accounts', label: '平台账号授权', path: '/customer/acquisition/accounts' },
      { key: 'acquisition-board', label: '获客看板', path: '/customer/acquisition/board' },
      { key: 'acquisition-discover', label: '潜客发现', path: '/customer/acquisition/discover' },
      { key: 'acquisition-task', label: '获客任务', path: '/customer/acquisition/task' },
      { key: 'acquisition-comment', label: '跟评中心', path: '/customer/acquisition/comment' },
    ],
  },
  {
    key: 'share',
    label: '推荐分享',
    icon: 'share',
    featureKey: 'referral',
    children: [
      { key: 'share-board', label: '分享看板', path: '/customer/share/board' },
      { key: 'share-code', label: '分享码管理', path: '/customer/share/code' },
      { key: 'share-track', label: '分享追踪', path: '/customer/share/track' },
    ],
  },
  { key: 'materials', label: '内容中心', icon: 'materials', path: '/customer/materials' },
  { key: 'tickets', label: '我的工单', icon: 'tickets', path: '/customer/tickets' },
  { key: 'support', label: '在线客服', icon: 'support', path: '/customer/support' },
  {
    key: 'settings',
    label: '设置',
    icon: 'settings',
    children: [
      { key: 'settings-security', label: '安全设置', path: '/customer/settings/security' },
      { key: 'settings-api-keys', label: 'API 设置', path: '/customer/api-keys' },
      { key: 'settings-app-download', label: 'LumoraAI APP 下载', path: '/customer/settings/app-download' },
      { key: 'settings-divider', type: 'divider' },
      { key: 'settings-logout', label: '退出登录', danger: true, action: 'logout' },
    ],
  },
];

/** The customer's pages outside the side menu, listed under the header's account button. */
export const ACCOUNT_LINKS: { label: string; path: string }[] = [
  { label: '个人中心', path: '/profile' },
  { label: '账号总览', path: '/account' },
  { label: '订阅管理', path: '/account/recharge' },
  { label: '套餐管理', path: '/account/subscribe' },
  { label: '员工管理', path: '/account/staff' },
  { label: '知识库管理', path: '/account/knowledge' },
  { label: '操作日志', path: '/account/log' },
  { label: '我的推荐', path: '/introduction' },
  { label: '通知中心', path: '/notifications' },
  { label: '登录日志', path: '/customer/login-logs' },
  { label: '帮助中心', path: '/help' },
];

function flatten(entries: MenuEntry[]): MenuEntry[] {
  return entries.flatMap((e) => [e, ...(e.children ? flatten(e.children) : [])]);
}

/** Key of the entry whose path equals the current path (longest wins); separators are skipped. */
export function selectedMenuKey(pathname: string, menu: MenuEntry[] = CUSTOMER_MENU): string | undefined {
  let best: MenuEntry | undefined;
  for (const entry of flatten(menu)) {
    if (entry.type === 'divider' || !entry.path) continue;
    if (entry.path === pathname && (!best || entry.path.length > (best.path?.length ?? 0))) best = entry;
  }
  return best?.key;
}

/** The first top-level entry that has a child for the current path. */
export function openSubmenuKey(pathname: string, menu: MenuEntry[] = CUSTOMER_MENU): string | undefined {
  return menu.find((e) => e.children?.some((c) => c.path === pathname))?.key;
}

export function findMenuEntry(key: string, menu: MenuEntry[] = CUSTOMER_MENU): MenuEntry | undefined {
  return flatten(menu).find((e) => e.key === key);
}

/** Selection in the agent shell: the first entry whose path is a prefix of the current path. */
export function firstPrefixMatch<T extends { path: string }>(pathname: string, entries: T[]): T | undefined {
  return entries.find((e) => pathname === e.path || pathname.startsWith(e.path));
}

/** Selection in the administrator shell: exact route, else first prefix, else the fallback key. */
export function adminSelectedKey(pathname: string, entries: Array<{ key: string; path: string }>, fallback: string): string {
  const exact = entries.find((e) => e.path === pathname);
  if (exact) return exact.key;
  const prefix = entries.find((e) => pathname.startsWith(e.path));
  return prefix ? prefix.key : fallback;
}

export const AGENT_MENU: MenuEntry[] = [
  { key: 'agent-dashboard', label: '数据总览', icon: 'dashboard', path: '/agent/dashboard' },
  { key: 'agent-customers', label: '客户管理', icon: 'team', path: '/agent/customers' },
  { key: 'agent-usage', label: '用量统计', icon: 'barChart', path: '/agent/usage' },
  { key: 'agent-tickets', label: '工单处理', icon: 'tickets', path: '/agent/tickets' },
  { key: 'agent-support', label: '客服中心', icon: 'support', path: '/agent/support' },
  { key: 'agent-settlement', label: '分成结算', icon: 'moneyCollect', path: '/agent/settlement' },
  {
    key: 'agent-settings',
    label: '系统设置',
    icon: 'settings',
    children: [
      { key: 'agent-password', label: '修改密码', icon: 'key', action: 'password' },
      { key: 'agent-logout', label: '退出登录', icon: 'logout', danger: true, action: 'logout' },
    ],
  },
];

export const ADMIN_MENU: MenuEntry[] = [
  { key: 'admin-dashboard', label: '数据总览', icon: 'dashboard', path: '/admin/dashboard' },
  { key: 'admin-tenants', label: '客户管理', icon: 'team', path: '/admin/tenants' },
  { key: 'admin-agents', label: '代理商管理', icon: 'solution', path: '/admin/agents' },
  { key: 'admin-earnings', label: '收益管理', icon: 'wallet', path: '/admin/earnings' },
  { key: 'admin-tickets', label: '工单处理', icon: 'tickets', path: '/admin/tickets' },
  { key: 'admin-api-providers', label: 'API 服务商', icon: 'cloudServer', path: '/admin/api-providers' },
  { key: 'admin-announcement', label: '系统公告', icon: 'notification', path: '/admin/announcement' },
  { key: 'admin-logs', label: '操作日志', icon: 'audit', path: '/admin/logs' },
  { key: 'admin-version', label: '版本管理', icon: 'rocket', path: '/admin/version' },
  { key: 'admin-support', label: '客服配置', icon: 'support', path: '/admin/support' },
  { key: 'admin-api-stats', label: 'API 统计', icon: 'barChart', path: '/admin/api-stats' },
  {
    key: 'settings',
    label: '系统设置',
    icon: 'settings',
    children: [
      { key: 'change-password', label: '修改密码', icon: 'key', path: '/admin/settings/security' },
      { key: 'logout', label: '退出登录', icon: 'logout', danger: true, action: 'logout' },
    ],
  },
];

/** The selected entry and the submenus open for a path. */
export interface MenuSelection {
  selected?: string;
  open: string[];
}

type Routed = MenuEntry & { path: string };
const routed = (entries: MenuEntry[]): Routed[] => entries.filter((e): e is Routed => !!e.path);

/** Customer: the exact entry; its submenu follows the path. */
export function customerSelection(pathname: string): MenuSelection {
  const open = openSubmenuKey(pathname);
  return { selected: selectedMenuKey(pathname), open: open ? [open] : [] };
}

/** Agent: the first top-level entry whose path begins the current one; nothing opens. */
export function agentSelection(pathname: string): MenuSelection {
  return { selected: firstPrefixMatch(pathname, routed(AGENT_MENU))?.key, open: [] };
}

/** Administrator: exact, else prefix, else the dashboard; the settings submenu opens for its own pages. */
export function adminSelection(pathname: string): MenuSelection {
  const settings = ADMIN_MENU.find((e) => e.key === 'settings')?.children ?? [];
  const selected = adminSelectedKey(pathname, routed([...ADMIN_MENU, ...settings]), 'admin-dashboard');
  return { selected, open: settings.some((s) => s.key === selected) ? ['settings'] : [] };
}
