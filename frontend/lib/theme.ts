import type { ThemeConfig } from 'antd';

export const FONT_FAMILY =
  '-apple-system, BlinkMacSystemFont, "Segoe UI", "PingFang SC", "Hiragino Sans GB", "Microsoft YaHei", "Noto Sans CJK SC", "Helvetica Neue", Arial, sans-serif';

export const theme: ThemeConfig = {
  token: {
    colorPrimary: '#6D28D9',
    colorInfo: '#6D28D9',
    colorLink: '#5B21B6',
    colorSuccess: '#16A34A',
    colorWarning: '#F59E0B',
    colorError: '#DC2626',
    colorBgLayout: '#F4F1FA',
    colorBgContainer: '#FFFFFF',
    colorBgElevated: '#FFFFFF',
    colorBorder: '#E5D9F5',
    colorBorderSecondary: '#EDE7F8',
    colorText: '#1F1B2E',
    colorTextSecondary: '#5D5873',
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
      darkItemSelectedBg: 'rgba(124,58,237,0.28)',
    },
    Table: {
      headerBg: 'linear-gradient(180deg, #F5F0FF 0%, #EFE7FD 100%)',
      headerColor: '#4C1D95',
    },
    Tabs: {
      inkBarColor: '#6D28D9',
      itemActiveColor: '#6D28D9',
      itemSelectedColor: '#6D28D9',
    },
    Statistic: {
      contentFontSize: 26,
    },
  },
};
