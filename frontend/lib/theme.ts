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
    colorWarning: palette.warning,
    colorError: palette.error,
    colorBgLayout: palette.layout,
    colorBgContainer: palette.white,
    colorBgElevated: palette.white,
    colorBorder: palette.border,
    colorBorderSecondary: palette.borderSoft,
    colorText: palette.text,
    colorTextSecondary: palette.textSecondary,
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
    },
    Menu: {
      itemHeight: 42,
      itemBorderRadius: 8,
      darkItemSelectedBg: palette.primarySelected,
    },
    Table: {
      headerBg: `linear-gradient(180deg, ${palette.lavenderTint} 0%, ${palette.lavenderDeep} 100%)`,
      headerColor: palette.primaryDarker,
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
