// The antd theme: fonts, colours and sizes.

import type { ThemeConfig } from 'antd';
import * as palette from './palette';

export const FONT_FAMILY =
  '-apple-system, BlinkMacSystemFont, "Segoe UI", "PingFang SC", "Hiragino Sans GB", "Microsoft YaHei", "Noto Sans CJK SC", "Helvetica Neue", Arial, sans-serif';


export const theme: ThemeConfig = {
  token: {
    colorPrimary: palette.primary,
    colorInfo: palette.primary,
    colorLink: palette.primaryDeep,
    colorSuccess: palette.success,
    // The derived tint of the darker success green is grey; status tags and alerts keep antd's light green.
    colorSuccessBg: palette.greenTint,
    colorSuccessBorder: palette.greenBorder,
    colorWarning: palette.warning,
    colorError: palette.error,
    colorBgLayout: palette.layout,
    colorBgContainer: palette.white,
    colorBgElevated: palette.white,
    colorBorder: palette.border,
    colorBorderSecondary: palette.borderSoft,
    colorText: palette.text,
    colorTextSecondary: palette.textSecondary,
    colorTextTertiary: palette.textMuted,
    colorTextDescription: palette.textMuted,
    ...palette.tagText,
    borderRadius: 8,
    borderRadiusLG: 12,
    borderRadiusSM: 6,
    fontSize: 14,
    controlHeight: 34,
    controlHeightLG: 40,
    fontFamily: FONT_FAMILY,
  },
  components: {
    Layout: {
      headerHeight: 56,
      headerBg: 'transparent',
      bodyBg: 'transparent',
      siderBg: 'transparent',
      // The collapse trigger in the side bar's own purple, not antd's navy.
      triggerBg: palette.siderTrigger,
      triggerColor: palette.white,
    },
    Menu: {
      itemHeight: 42,
      itemBorderRadius: 8,
      darkItemSelectedBg: palette.primarySelected,
      darkItemBg: palette.sider,
      darkSubMenuItemBg: palette.siderDeep,
      darkPopupBg: palette.sider,
      // "退出登录" on the dark side bar: antd's error red reads at 4:1 there.
      darkDangerItemColor: palette.dangerOnDark,
      darkDangerItemHoverColor: palette.white,
    },
    Table: {
      headerBg: `linear-gradient(180deg, ${palette.lavenderTint} 0%, ${palette.lavenderDeep} 100%)`,
      headerColor: palette.primaryDarker,
      // An empty table's text ("暂无…") is text to read, not a disabled control.
      colorTextDisabled: palette.textMuted,
    },
    Tabs: {
      inkBarColor: palette.primary,
      itemActiveColor: palette.primary,
      itemSelectedColor: palette.primary,
    },
    Statistic: {
      contentFontSize: 26,
    },
  },
};
