// The administrator shell's texts, menu and icons.

import {
  AuditOutlined,
  BarChartOutlined,
  CloudServerOutlined,
  CustomerServiceOutlined,
  DashboardOutlined,
  FileTextOutlined,
  KeyOutlined,
  LogoutOutlined,
  NotificationOutlined,
  RocketOutlined,
  SettingOutlined,
  SolutionOutlined,
  TeamOutlined,
  WalletOutlined,
} from '@ant-design/icons';
import { ADMIN_MENU, adminSelection } from '@/lib/shellMenus';
import type { ShellProfile } from './types';

export const ADMIN_SHELL: ShellProfile = {
  subtitle: '总后台管理',
  brand: 'letter',
  brandPadding: '16px 16px',
  menu: ADMIN_MENU,
  icons: {
    dashboard: <DashboardOutlined />,
    team: <TeamOutlined />,
    solution: <SolutionOutlined />,
    wallet: <WalletOutlined />,
    cloudServer: <CloudServerOutlined />,
    notification: <NotificationOutlined />,
    audit: <AuditOutlined />,
    rocket: <RocketOutlined />,
    support: <CustomerServiceOutlined />,
    tickets: <FileTextOutlined />,
    barChart: <BarChartOutlined />,
    settings: <SettingOutlined />,
    key: <KeyOutlined />,
    logout: <LogoutOutlined />,
  },
  select: adminSelection,
  foldable: false,
  siderWidth: 220,
  openFollowsPath: false,
  headerBlur: false,
  content: { padding: '0 24px 24px' },
  ownershipFooter: false,
};
