import type { ReactNode } from 'react';
import { Tag, type MenuProps } from 'antd';
import {
  AimOutlined,
  ApiOutlined,
  AuditOutlined,
  BarChartOutlined,
  CloudServerOutlined,
  CustomerServiceOutlined,
  DashboardOutlined,
  DownloadOutlined,
  ExperimentOutlined,
  FileTextOutlined,
  FolderOpenOutlined,
  KeyOutlined,
  LogoutOutlined,
  MoneyCollectOutlined,
  NotificationOutlined,
  RocketOutlined,
  SafetyOutlined,
  SettingOutlined,
  ShareAltOutlined,
  SolutionOutlined,
  TeamOutlined,
  WalletOutlined,
} from '@ant-design/icons';
import type { MenuEntry } from '@/lib/shellMenus';

const ICONS: Record<string, ReactNode> = {
  dashboard: <DashboardOutlined />,
  factory: <ExperimentOutlined />,
  recruit: <TeamOutlined />,
  team: <TeamOutlined />,
  leads: <AimOutlined />,
  share: <ShareAltOutlined />,
  materials: <FolderOpenOutlined />,
  tickets: <FileTextOutlined />,
  support: <CustomerServiceOutlined />,
  settings: <SettingOutlined />,
  barChart: <BarChartOutlined />,
  moneyCollect: <MoneyCollectOutlined />,
  solution: <SolutionOutlined />,
  wallet: <WalletOutlined />,
  cloudServer: <CloudServerOutlined />,
  notification: <NotificationOutlined />,
  audit: <AuditOutlined />,
  rocket: <RocketOutlined />,
  key: <KeyOutlined />,
  logout: <LogoutOutlined />,
};

// The customer's settings entries carry their icons by key.
const CHILD_ICONS: Record<string, ReactNode> = {
  'settings-security': <SafetyOutlined />,
  'settings-api-keys': <ApiOutlined />,
  'settings-app-download': <DownloadOutlined />,
  'settings-logout': <LogoutOutlined />,
};

/** Menu items from a table; entries whose feature is known to be off are marked "未开通". */
export function menuItems(entries: MenuEntry[], enabled: Set<string> | null): MenuProps['items'] {
  return entries.map((e) => {
    if (e.type === 'divider') return { type: 'divider' as const, key: e.key };
    const off = !!(e.featureKey && enabled && !enabled.has(e.featureKey));
    const label = off ? (
      <span>
        {e.label} <Tag style={{ marginLeft: 4, fontSize: 11 }}>未开通</Tag>
      </span>
    ) : (
      e.label
    );
    return {
      key: e.key,
      label,
      icon: (e.icon && ICONS[e.icon]) || CHILD_ICONS[e.key],
      danger: e.danger,
      children: e.children ? menuItems(e.children, enabled) : undefined,
    };
  });
}
