'use client';

import { useEffect, useState, type ReactNode } from 'react';
import { usePathname, useRouter } from 'next/navigation';
import { Button, Layout, Menu, Result, type MenuProps } from 'antd';
import {
  AuditOutlined,
  BarChartOutlined,
  CloudServerOutlined,
  CustomerServiceOutlined,
  DashboardOutlined,
  KeyOutlined,
  LogoutOutlined,
  NotificationOutlined,
  RocketOutlined,
  SettingOutlined,
  SolutionOutlined,
  TeamOutlined,
  WalletOutlined,
} from '@ant-design/icons';
import { useAuth } from './AuthProvider';
import AnnouncementTicker from './AnnouncementTicker';
import AdminBell from './AdminBell';
import FullPageSpinner from './FullPageSpinner';
import { useSignOutConfirm } from './useSignOutConfirm';
import { adminSelectedKey } from '@/lib/customerMenu';
import { normalizePath } from '@/lib/routes';
import { palette } from '@/lib/theme';

const { Sider, Header, Content } = Layout;

const ROUTES = [
  { key: 'admin-dashboard', label: '数据总览', path: '/admin/dashboard', icon: <DashboardOutlined /> },
  { key: 'admin-tenants', label: '客户管理', path: '/admin/tenants', icon: <TeamOutlined /> },
  { key: 'admin-agents', label: '代理商管理', path: '/admin/agents', icon: <SolutionOutlined /> },
  { key: 'admin-earnings', label: '收益管理', path: '/admin/earnings', icon: <WalletOutlined /> },
  { key: 'admin-api-providers', label: 'API 服务商', path: '/admin/api-providers', icon: <CloudServerOutlined /> },
  { key: 'admin-announcement', label: '系统公告', path: '/admin/announcement', icon: <NotificationOutlined /> },
  { key: 'admin-logs', label: '操作日志', path: '/admin/logs', icon: <AuditOutlined /> },
  { key: 'admin-version', label: '版本管理', path: '/admin/version', icon: <RocketOutlined /> },
  { key: 'admin-support', label: '客服配置', path: '/admin/support', icon: <CustomerServiceOutlined /> },
  { key: 'admin-api-stats', label: 'API 统计', path: '/admin/api-stats', icon: <BarChartOutlined /> },
];
const SETTINGS = [{ key: 'change-password', label: '修改密码', path: '/admin/settings/security', icon: <KeyOutlined /> }];

export default function AdminLayout({ children }: { children: ReactNode }) {
  const { user, loading } = useAuth();
  const router = useRouter();
  const pathname = normalizePath(usePathname() ?? '/');
  const [mounted, setMounted] = useState(false);
  const { confirmSignOut, signOutHolder } = useSignOutConfirm();

  useEffect(() => setMounted(true), []);

  if (loading) return <FullPageSpinner />;
  if (!user || user.role !== 'admin') {
    return (
      <Result
        status="403"
        title="无权限访问"
        subTitle="您没有权限访问管理员后台，请使用管理员账号登录或切换到正确的角色。"
        extra={<Button type="primary" onClick={() => router.push('/login')}>返回登录</Button>}
      />
    );
  }

  const selected = adminSelectedKey(pathname, [...ROUTES, ...SETTINGS], 'admin-dashboard');
  const items: MenuProps['items'] = [
    ...ROUTES.map((r) => ({ key: r.key, label: r.label, icon: r.icon })),
    {
      key: 'settings',
      label: '系统设置',
      icon: <SettingOutlined />,
      children: [
        ...SETTINGS.map((r) => ({ key: r.key, label: r.label, icon: r.icon })),
        { key: 'logout', label: '退出登录', icon: <LogoutOutlined />, danger: true },
      ],
    },
  ];
  const onClick: MenuProps['onClick'] = ({ key }) => {
    if (key === 'logout') {
      confirmSignOut();
      return;
    }
    const route = [...ROUTES, ...SETTINGS].find((r) => r.key === key);
    if (route) router.push(route.path);
  };

  return (
    <Layout style={{ minHeight: '100vh' }}>
      {signOutHolder}
      <Sider width={220} theme="dark" style={{ position: 'fixed', left: 0, top: 0, bottom: 0, overflow: 'auto', background: palette.sider }}>
        <div style={{ display: 'flex', alignItems: 'center', gap: 10, padding: '16px 16px', height: 64 }}>
          <div style={{ width: 34, height: 34, borderRadius: 8, background: palette.violet, color: palette.white, display: 'flex', alignItems: 'center', justifyContent: 'center', fontWeight: 700 }}>
            L
          </div>
          <div style={{ lineHeight: 1.2 }}>
            <div style={{ color: palette.white, fontWeight: 600, fontSize: 16 }}>Lumora AI</div>
            <div style={{ color: palette.onDark, fontSize: 12 }}>总后台管理</div>
          </div>
        </div>
        {mounted ? (
          <Menu
            theme="dark"
            mode="inline"
            items={items}
            selectedKeys={[selected]}
            defaultOpenKeys={SETTINGS.some((s) => s.key === selected) ? ['settings'] : []}
            onClick={onClick}
            style={{ background: 'transparent', borderInlineEnd: 0, padding: '0 8px' }}
          />
        ) : null}
      </Sider>
      <Layout style={{ marginLeft: 220 }}>
        <Header style={{ position: 'sticky', top: 0, zIndex: 10, padding: '0 24px', display: 'flex', alignItems: 'center', gap: 16, background: palette.headerGlass, borderBottom: `1px solid ${palette.borderSoft}` }}>
          <AnnouncementTicker />
          <div style={{ marginLeft: 'auto' }}>
            <AdminBell ready={!!user} />
          </div>
        </Header>
        <Content style={{ padding: '0 24px 24px' }}>{children}</Content>
      </Layout>
    </Layout>
  );
}
