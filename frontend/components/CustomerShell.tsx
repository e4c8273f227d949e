'use client';

import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { usePathname, useRouter } from 'next/navigation';
import { Layout, Menu, Spin, Tag, type MenuProps } from 'antd';
import {
  ApiOutlined,

  CustomerServiceOutlined,
  DashboardOutlined,
  ExperimentOutlined,
  FileTextOutlined,
  FolderOpenOutlined,
  LogoutOutlined,
  SafetyOutlined,
  SettingOutlined,
  ShareAltOutlined,
  StarFilled,
  TeamOutlined,
  AimOutlined,
  DownloadOutlined,
} from '@ant-design/icons';
import { useAuth } from './AuthProvider';
import AnnouncementTicker from './AnnouncementTicker';
import AnnouncementBell from './AnnouncementBell';
import { useSignOutConfirm } from './useSignOutConfirm';
import { apiService } from '@/lib/apiService';
import { CUSTOMER_MENU, findMenuEntry, openSubmenuKey, selectedMenuKey, type MenuEntry } from '@/lib/customerMenu';
import { normalizePath } from '@/lib/routes';
import { OWNERSHIP_NOTICE } from '@/lib/site';
import { palette } from '@/lib/theme';

const { Sider, Header, Content, Footer } = Layout;

const ICONS: Record<string, ReactNode> = {
  dashboard: <DashboardOutlined />,
  factory: <ExperimentOutlined />,
  recruit: <TeamOutlined />,
  leads: <AimOutlined />,
  share: <ShareAltOutlined />,
  materials: <FolderOpenOutlined />,
  tickets: <FileTextOutlined />,
  support: <CustomerServiceOutlined />,
  settings: <SettingOutlined />,
};

const CHILD_ICONS: Record<string, ReactNode> = {
  'settings-security': <SafetyOutlined />,
  'settings-api-keys': <ApiOutlined />,
  'settings-app-download': <DownloadOutlined />,
  'settings-logout': <LogoutOutlined />,
};

interface Feature {
  code: string;
  enabled: boolean;
}

function toItems(entries: MenuEntry[], enabled: Set<string> | null): MenuProps['items'] {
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
      children: e.children ? toItems(e.children, enabled) : undefined,
    };
  });
}

function BrandMark({ collapsed }: { collapsed: boolean }) {
  const [broken, setBroken] = useState(false);
  return (
    <div style={{ display: 'flex', alignItems: 'center', gap: 10, padding: '16px 15px', height: 64 }}>
      {broken ? (
        <div style={{ width: 34, height: 34, borderRadius: '50%', background: palette.violet, color: palette.white, display: 'flex', alignItems: 'center', justifyContent: 'center', flex: 'none' }}>
          <StarFilled />
        </div>
      ) : (
        // eslint-disable-next-line @next/next/no-img-element
        <img src="/logo.png" alt="Lumora AI" width={34} height={34} style={{ flex: 'none', borderRadius: 8 }} onError={() => setBroken(true)} />
      )}
      {collapsed ? null : (
        <div style={{ lineHeight: 1.2, overflow: 'hidden', whiteSpace: 'nowrap' }}>
          <div style={{ color: palette.white, fontWeight: 600, fontSize: 16 }}>Lumora AI</div>
          <div style={{ color: palette.onDark, fontSize: 12 }}>客户中心</div>
        </div>
      )}
    </div>
  );
}

export default function CustomerShell({ children }: { children: ReactNode }) {
  const [mounted, setMounted] = useState(false);
  const [collapsed, setCollapsed] = useState(false);
  const [features, setFeatures] = useState<Set<string> | null>(null);
  const pathname = normalizePath(usePathname() ?? '/');
  const router = useRouter();
  const { user } = useAuth();
  const { confirmSignOut, signOutHolder } = useSignOutConfirm();
  const [openKeys, setOpenKeys] = useState<string[]>([]);

  useEffect(() => setMounted(true), []);

  useEffect(() => {
    const open = openSubmenuKey(pathname);
    if (open) setOpenKeys((current) => (current.length === 1 && current[0] === open ? current : [open]));
  }, [pathname]);

  const userId = user?.id;
  useEffect(() => {
    if (userId === undefined || userId === null) return;
    let alive = true;
    apiService
      .get<Feature[] | { list?: Feature[] }>('/features', { params: { userId } })
      .then((data) => {
        const list = Array.isArray(data) ? data : data?.list;
        if (alive && Array.isArray(list)) setFeatures(new Set(list.filter((f) => f.enabled === true).map((f) => f.code)));
      })
      .catch(() => undefined);
    return () => {
      alive = false;
    };
  }, [userId]);

  const items = useMemo(() => toItems(CUSTOMER_MENU, features), [features]);
  const selected = selectedMenuKey(pathname);

  if (!mounted) {
    return (
      <div style={{ minHeight: '100vh', display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', gap: 12 }}>
        <Spin size="large" />
        <div style={{ color: palette.textSecondary }}>加载中...</div>
      </div>
    );
  }

  const onClick: MenuProps['onClick'] = ({ key }) => {
    const entry = findMenuEntry(String(key));
    if (!entry) return;
    if (entry.path) router.push(entry.path);
    else if (entry.action === 'logout') confirmSignOut();
  };

  return (
    <Layout style={{ minHeight: '100vh' }}>
      {signOutHolder}
      <Sider
        width={240}
        collapsedWidth={64}
        collapsible
        collapsed={collapsed}
        onCollapse={setCollapsed}
        breakpoint="lg"
        theme="dark"
        style={{ position: 'sticky', top: 0, height: '100vh', overflow: 'auto', background: palette.sider }}
      >
        <BrandMark collapsed={collapsed} />
        <Menu
          theme="dark"
          mode="inline"
          items={items}
          selectedKeys={selected ? [selected] : []}
          openKeys={collapsed ? undefined : openKeys}
          onOpenChange={(keys) => setOpenKeys(keys as string[])}
          onClick={onClick}
          style={{ background: 'transparent', borderInlineEnd: 0, padding: '0 8px' }}
          data-testid="customer-menu"
        />
      </Sider>
      <Layout>
        <Header
          style={{
            position: 'sticky',
            top: 0,
            zIndex: 10,
            padding: '0 24px',
            display: 'flex',
            alignItems: 'center',
            gap: 16,
            background: palette.headerGlass,
            backdropFilter: 'blur(8px)',
            borderBottom: `1px solid ${palette.borderSoft}`,
          }}
        >
          <AnnouncementTicker />
          <div style={{ marginLeft: 'auto' }}>
            <AnnouncementBell />
          </div>
        </Header>
        <Content style={{ padding: 24, background: palette.layout }}>{children}</Content>
        <Footer style={{ textAlign: 'center', fontSize: 12, color: palette.textSecondary, background: 'transparent' }}>
          {OWNERSHIP_NOTICE}
        </Footer>
      </Layout>
    </Layout>
  );
}

