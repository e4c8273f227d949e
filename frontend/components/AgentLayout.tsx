'use client';

import { useEffect, useState, type ReactNode } from 'react';
import { usePathname, useRouter } from 'next/navigation';
import { Layout, Menu, type MenuProps } from 'antd';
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
import { useAuth } from './AuthProvider';
import AnnouncementTicker from './AnnouncementTicker';
import AgentTicketBell from './AgentTicketBell';
import FullPageSpinner from './FullPageSpinner';
import PasswordChangeDialog from './PasswordChangeDialog';
import { useSignOutConfirm } from './useSignOutConfirm';
import { firstPrefixMatch } from '@/lib/customerMenu';
import { normalizePath } from '@/lib/routes';
import { toast } from '@/lib/toast';
import { palette } from '@/lib/theme';

const { Sider, Header, Content } = Layout;

const ENTRIES = [
  { key: 'agent-dashboard', label: '数据总览', path: '/agent/dashboard', icon: <DashboardOutlined /> },
  { key: 'agent-customers', label: '客户管理', path: '/agent/customers', icon: <TeamOutlined /> },
  { key: 'agent-usage', label: '用量统计', path: '/agent/usage', icon: <BarChartOutlined /> },
  { key: 'agent-tickets', label: '工单处理', path: '/agent/tickets', icon: <FileTextOutlined /> },
  { key: 'agent-support', label: '客服中心', path: '/agent/support', icon: <CustomerServiceOutlined /> },
  { key: 'agent-settlement', label: '分成结算', path: '/agent/settlement', icon: <MoneyCollectOutlined /> },
];

export const PRODUCT_NAME = 'Lumora AI';

export default function AgentLayout({ children }: { children: ReactNode }) {
  const { user, loading } = useAuth();
  const router = useRouter();
  const pathname = normalizePath(usePathname() ?? '/');
  const [mounted, setMounted] = useState(false);
  const [passwordOpen, setPasswordOpen] = useState(false);
  const { confirmSignOut, signOutHolder } = useSignOutConfirm();

  useEffect(() => setMounted(true), []);

  const allowed = !!user && (user.role === 'agent' || user.role === 'admin');
  useEffect(() => {
    if (loading) return;
    if (!user) router.replace('/login');
    else if (user.role !== 'agent' && user.role !== 'admin') {
      toast.error('您没有权限访问代理商后台');
      router.replace('/');
    }
  }, [loading, user, router]);

  if (loading || !user) return <FullPageSpinner />;
  if (!allowed) return <FullPageSpinner />;

  const selected = firstPrefixMatch(pathname, ENTRIES)?.key;
  const items: MenuProps['items'] = [
    ...ENTRIES.map((e) => ({ key: e.key, label: e.label, icon: e.icon })),
    {
      key: 'agent-settings',
      label: '系统设置',
      icon: <SettingOutlined />,
      children: [
        { key: 'agent-password', label: '修改密码', icon: <KeyOutlined /> },
        { key: 'agent-logout', label: '退出登录', icon: <LogoutOutlined />, danger: true },
      ],
    },
  ];
  const onClick: MenuProps['onClick'] = ({ key }) => {
    if (key === 'agent-password') setPasswordOpen(true);
    else if (key === 'agent-logout') confirmSignOut();
    else {
      const entry = ENTRIES.find((e) => e.key === key);
      if (entry) router.push(entry.path);
    }
  };

  return (
    <Layout style={{ minHeight: '100vh' }}>
      {signOutHolder}
      {mounted ? (
        <Sider width={220} theme="dark" style={{ position: 'fixed', left: 0, top: 0, bottom: 0, overflow: 'auto', background: palette.sider }}>
          <div style={{ display: 'flex', alignItems: 'center', gap: 10, padding: '16px 16px', height: 64 }}>
            <div style={{ width: 34, height: 34, borderRadius: 8, background: palette.violet, color: palette.white, display: 'flex', alignItems: 'center', justifyContent: 'center', fontWeight: 700 }}>
              {PRODUCT_NAME.charAt(0)}
            </div>
            <div style={{ lineHeight: 1.2 }}>
              <div style={{ color: palette.white, fontWeight: 600, fontSize: 16 }}>Lumora AI</div>
              <div style={{ color: palette.onDark, fontSize: 12 }}>代理商后台</div>
            </div>
          </div>
          <Menu
            theme="dark"
            mode="inline"
            items={items}
            selectedKeys={selected ? [selected] : []}
            defaultOpenKeys={[]}
            onClick={onClick}
            style={{ background: 'transparent', borderInlineEnd: 0, padding: '0 8px' }}
          />
        </Sider>
      ) : (
        <div style={{ width: 64 }} />
      )}
      <Layout style={{ marginLeft: mounted ? 220 : 0 }}>
        <Header style={{ position: 'sticky', top: 0, zIndex: 10, padding: '0 24px', display: 'flex', alignItems: 'center', gap: 16, background: palette.headerGlass, borderBottom: `1px solid ${palette.borderSoft}` }}>
          <AnnouncementTicker />
          <div style={{ marginLeft: 'auto' }}>
            <AgentTicketBell agentId={user.id} />
          </div>
        </Header>
        <Content style={{ padding: 24 }}>{children}</Content>
      </Layout>
      <PasswordChangeDialog open={passwordOpen} onClose={() => setPasswordOpen(false)} />
    </Layout>
  );
}
