// The agent shell's texts, menu and icons.

import {
  BarChartOutlined,
  CustomerServiceOutlined,
  DashboardOutlined,
  FileTextOutlined,
  KeyOutlined,
  LogoutOutlined,
  MoneyCollectOutlined,
  SettingOutlined,
  TeamOutlined,
} from '@ant-design/icons';
import { AGENT_MENU, agentSelection } from '@/lib/shellMenus';
import type { ShellProfile } from './types';

export const AGENT_SHELL: ShellProfile = {
  subtitle: '代理商后台',
  brand: 'letter',
  brandPadding: '16px 16px',
  menu: AGENT_MENU,
  icons: {
    dashboard: <DashboardOutlined />,
    team: <TeamOutlined />,
    barChart: <BarChartOutlined />,
    tickets: <FileTextOutlined />,
    support: <CustomerServiceOutlined />,
    moneyCollect: <MoneyCollectOutlined />,
    settings: <SettingOutlined />,
    key: <KeyOutlined />,
    logout: <LogoutOutlined />,
  },
  select: agentSelection,
  foldable: false,
  siderWidth: 220,
  openFollowsPath: false,
  headerBlur: false,
  content: { padding: 24 },
  ownershipFooter: false,
};
