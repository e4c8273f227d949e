// The customer shell's texts, menu and icons.

import {
  AimOutlined,
  ApiOutlined,
  CustomerServiceOutlined,
  DashboardOutlined,
  DownloadOutlined,
  ExperimentOutlined,
  FileTextOutlined,
  FolderOpenOutlined,
  LogoutOutlined,
  MessageOutlined,
  RobotOutlined,
  SafetyOutlined,
  SettingOutlined,
  ShareAltOutlined,
  TeamOutlined,
} from '@ant-design/icons';
import { CUSTOMER_MENU, customerSelection } from '@/lib/shellMenus';
import * as palette from '@/lib/palette';
import type { ShellProfile } from './types';

export const CUSTOMER_SHELL: ShellProfile = {
  subtitle: '客户中心',
  brand: 'logo',
  brandPadding: '16px 15px',
  menu: CUSTOMER_MENU,
  icons: {
    dashboard: <DashboardOutlined />,
    factory: <ExperimentOutlined />,
    chat: <MessageOutlined />,
    human: <RobotOutlined />,
    recruit: <TeamOutlined />,
    leads: <AimOutlined />,
    share: <ShareAltOutlined />,
    materials: <FolderOpenOutlined />,
    tickets: <FileTextOutlined />,
    support: <CustomerServiceOutlined />,
    settings: <SettingOutlined />,
    'settings-security': <SafetyOutlined />,
    'settings-api-keys': <ApiOutlined />,
    'settings-app-download': <DownloadOutlined />,
    'settings-logout': <LogoutOutlined />,
  },
  select: customerSelection,
  foldable: true,
  siderWidth: 240,
  openFollowsPath: true,
  headerBlur: true,
  content: { padding: 24, background: palette.layout },
  ownershipFooter: true,
  menuTestId: 'customer-menu',
};
