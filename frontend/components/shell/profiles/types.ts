// What sets one area's shell apart.

import type { CSSProperties } from 'react';
import type { MenuEntry, MenuSelection } from '@/lib/shellMenus';
import type { MenuIcons } from '../menuItems';

/** What sets one area's shell apart: texts, menu table and icons, selection rule, side bar and frame. */
export interface ShellProfile {
  subtitle: string;
  brand: 'logo' | 'letter';
  brandPadding: string;
  menu: MenuEntry[];
  icons: MenuIcons;
  select: (pathname: string) => MenuSelection;
  /** Sticky, folding to 64 (by hand or below the large breakpoint); else fixed. */
  foldable: boolean;
  siderWidth: number;
  /** The open submenu follows the path (else it is only opened at first). */
  openFollowsPath: boolean;
  headerBlur: boolean;
  content: CSSProperties;
  ownershipFooter: boolean;
  menuTestId?: string;
}
