// Menu tables turned into antd menu items.

import type { ReactNode } from 'react';
import { Tag, type MenuProps } from 'antd';
import type { MenuEntry } from '@/lib/shellMenus';

/** Icons of a shell's menu, by the entry's icon name (or, failing that, its key). */
export type MenuIcons = Record<string, ReactNode>;

/** Menu items from a table; entries whose feature is known to be off are marked "未开通". */
export function menuItems(entries: MenuEntry[], icons: MenuIcons, enabled: Set<string> | null): MenuProps['items'] {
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
      icon: (e.icon && icons[e.icon]) || icons[e.key],
      danger: e.danger,
      children: e.children ? menuItems(e.children, icons, enabled) : undefined,
    };
  });
}
