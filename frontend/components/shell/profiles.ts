// What sets the three shells apart, one row each: the texts, the menu table and its
// selection rule, the side bar and the content frame.
import type { CSSProperties } from 'react';
import {
  ADMIN_MENU,
  AGENT_MENU,
  CUSTOMER_MENU,
  adminSelection,
  agentSelection,
  customerSelection,
  type MenuEntry,
  type MenuSelection,
} from '@/lib/shellMenus';
import { palette } from '@/lib/theme';

export interface ShellProfile {
  subtitle: string;
  brand: 'logo' | 'letter';
  brandPadding: string;
  menu: MenuEntry[];
  select: (pathname: string) => MenuSelection;
  /** Sticky, 240 wide, folding to 64 (by hand or below the large breakpoint); else fixed. */
  foldable: boolean;
  siderWidth: number;
  /** The open submenu follows the path (else it is only opened at first). */
  openFollowsPath: boolean;
  headerBlur: boolean;
  content: CSSProperties;
  ownershipFooter: boolean;
  menuTestId?: string;
}

export const SHELLS = {
  customer: {
    subtitle: '客户中心',
    brand: 'logo',
    brandPadding: '16px 15px',
    menu: CUSTOMER_MENU,
    select: customerSelection,
    foldable: true,
    siderWidth: 240,
    openFollowsPath: true,
    headerBlur: true,
    content: { padding: 24, background: palette.layout },
    ownershipFooter: true,
    menuTestId: 'customer-menu',
  },
  agent: {
    subtitle: '代理商后台',
    brand: 'letter',
    brandPadding: '16px 16px',
    menu: AGENT_MENU,
    select: agentSelection,
    foldable: false,
    siderWidth: 220,
    openFollowsPath: false,
    headerBlur: false,
    content: { padding: 24 },
    ownershipFooter: false,
  },
  admin: {
    subtitle: '总后台管理',
    brand: 'letter',
    brandPadding: '16px 16px',
    menu: ADMIN_MENU,
    select: adminSelection,
    foldable: false,
    siderWidth: 220,
    openFollowsPath: false,
    headerBlur: false,
    content: { padding: '0 24px 24px' },
    ownershipFooter: false,
  },
} satisfies Record<string, ShellProfile>;
