'use client';

// The one shell of the signed-in areas: side bar with brand and menu, a header with the
// announcement ticker and the area's bell, the content. A profile row says how each area differs.
import { useEffect, useState, type ReactNode } from 'react';
import dynamic from 'next/dynamic';
import { usePathname, useRouter } from 'next/navigation';
import { Layout, type MenuProps } from 'antd';
import AnnouncementTicker from '@/components/AnnouncementTicker';
import { useSignOutConfirm } from '@/components/useSignOutConfirm';
import { normalizePath } from '@/lib/routes';
import { findMenuEntry, type MenuEntry } from '@/lib/shellMenus';
import { OWNERSHIP_NOTICE } from '@/lib/site';
import * as palette from '@/lib/palette';
import BrandMark from './BrandMark';
import InitialPasswordNotice from './InitialPasswordNotice';
import type { ShellProfile } from './profiles/types';

// The menu is drawn once the client knows the path, so its code loads after the page's.
const ShellMenu = dynamic(() => import('./ShellMenu'), { ssr: false });

const { Sider, Header, Content, Footer } = Layout;

interface Props {
  profile: ShellProfile;
  bell: ReactNode;
  /** Feature codes the user has; entries of other features are marked. Null: not known. */
  enabledFeatures?: Set<string> | null;
  /** Menu entries that act instead of navigating (sign-out is handled here). */
  onAction?: (action: NonNullable<MenuEntry['action']>) => void;
  children: ReactNode;
}

export default function AppShell({ profile, bell, enabledFeatures = null, onAction, children }: Props) {
  const pathname = normalizePath(usePathname() ?? '/');
  const router = useRouter();
  const { confirmSignOut, signOutHolder } = useSignOutConfirm();
  const [mounted, setMounted] = useState(false);
  const [collapsed, setCollapsed] = useState(false);
  const { selected, open } = profile.select(pathname);
  const [openKeys, setOpenKeys] = useState<string[]>(open);

  useEffect(() => setMounted(true), []);

  const openKey = open[0];
  useEffect(() => {
    if (profile.openFollowsPath && openKey) {
      setOpenKeys((current) => (current.length === 1 && current[0] === openKey ? current : [openKey]));
    }
  }, [profile.openFollowsPath, openKey]);

  const onClick: MenuProps['onClick'] = ({ key }) => {
    const entry = findMenuEntry(String(key), profile.menu);
    if (!entry) return;
    if (entry.path) router.push(entry.path);
    else if (entry.action === 'logout') confirmSignOut();
    else if (entry.action) onAction?.(entry.action);
  };

  const folded = profile.foldable && collapsed;
  // The side bar never scrolls as a whole: the brand stays, the menu scrolls in its own box
  // above the collapse trigger, and the wheel over it does not reach the page.
  const siderStyle = profile.foldable
    ? { position: 'sticky' as const, top: 0, height: '100vh', overflow: 'hidden', background: palette.sider }
    : { position: 'fixed' as const, left: 0, top: 0, bottom: 0, overflow: 'hidden', background: palette.sider };

  return (
    <Layout style={{ minHeight: '100vh' }}>
      {signOutHolder}
      <a href="#main-content" className="skip-link">
        跳到主要内容
      </a>
      <Sider
        width={profile.siderWidth}
        theme="dark"
        style={siderStyle}
        {...(profile.foldable ? { collapsedWidth: 64, collapsible: true, collapsed, onCollapse: setCollapsed, breakpoint: 'lg' as const } : {})}
      >
        <div style={{ display: 'flex', flexDirection: 'column', height: '100%' }}>
          <BrandMark kind={profile.brand} subtitle={profile.subtitle} collapsed={folded} padding={profile.brandPadding} />
          <nav aria-label="主菜单" data-testid="side-menu-scroll" style={{ flex: '1 1 auto', minHeight: 0, overflowY: 'auto', overscrollBehavior: 'contain' }}>
            {/* The menu waits for the first client render: its open state depends on the path. */}
            {mounted ? (
              <ShellMenu
                entries={profile.menu}
                icons={profile.icons}
                enabledFeatures={enabledFeatures}
                selected={selected}
                {...(profile.openFollowsPath
                  ? { openKeys: folded ? undefined : openKeys, onOpenChange: (keys: string[]) => setOpenKeys(keys) }
                  : { defaultOpen: open })}
                onClick={onClick}
                testId={profile.menuTestId}
              />
            ) : null}
          </nav>
        </div>
      </Sider>
      <Layout style={profile.foldable ? undefined : { marginLeft: profile.siderWidth }}>
        <Header
          style={{
            position: 'sticky',
            top: 0,
            zIndex: 10,
            padding: '0 24px',
            display: 'flex',
            alignItems: 'center',
            gap: 16,
            // Glass only where it blurs what passes under it; elsewhere rows would show through.
            background: profile.headerBlur ? palette.headerGlass : palette.white,
            ...(profile.headerBlur ? { backdropFilter: 'blur(8px)' } : {}),
            borderBottom: `1px solid ${palette.borderSoft}`,
          }}
        >
          <AnnouncementTicker />
          <div style={{ marginLeft: 'auto' }}>{bell}</div>
        </Header>
        <InitialPasswordNotice />
        <Content id="main-content" tabIndex={-1} style={{ outline: 'none', ...profile.content }}>
          {children}
        </Content>
        {profile.ownershipFooter ? (
          <Footer style={{ textAlign: 'center', fontSize: 12, color: palette.textSecondary, background: 'transparent' }}>{OWNERSHIP_NOTICE}</Footer>
        ) : null}
      </Layout>
    </Layout>
  );
}
