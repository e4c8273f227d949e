'use client';

// The side bar's menu.

import { useMemo } from 'react';
import { Menu, type MenuProps } from 'antd';
import type { MenuEntry } from '@/lib/shellMenus';
import { menuItems, type MenuIcons } from './menuItems';

interface Props {
  entries: MenuEntry[];
  icons: MenuIcons;
  enabledFeatures: Set<string> | null;
  selected: string | null | undefined;
  /** Controlled open submenus; undefined leaves them to the menu (from `defaultOpen`). */
  openKeys?: string[];
  onOpenChange?: (keys: string[]) => void;
  defaultOpen?: string[];
  onClick: MenuProps['onClick'];
  testId?: string;
}

/** The side bar's menu (loaded after the page: it is drawn only once the client has the path). */
export default function ShellMenu({ entries, icons, enabledFeatures, selected, openKeys, onOpenChange, defaultOpen, onClick, testId }: Props) {
  const items = useMemo(() => menuItems(entries, icons, enabledFeatures), [entries, icons, enabledFeatures]);
  return (
    <Menu
      theme="dark"
      mode="inline"
      items={items}
      selectedKeys={selected ? [selected] : []}
      {...(onOpenChange ? { openKeys, onOpenChange } : { defaultOpenKeys: defaultOpen })}
      onClick={onClick}
      style={{ background: 'transparent', borderInlineEnd: 0, padding: '0 8px' }}
      data-testid={testId}
    />
  );
}
