'use client';

// antd's theme, locale and reduced-motion setting for every page.

import { ConfigProvider } from 'antd';
import { Provider as MotionProvider } from 'rc-motion';
import zhCN from 'antd/es/locale/zh_CN';
import dayjs from 'dayjs';
import 'dayjs/locale/zh-cn';
import type { ReactNode } from 'react';
import { theme } from '@/lib/theme';
import FocusReturn from './FocusReturn';
import { useReducedMotion } from '@/lib/useReducedMotion';
import '@/lib/polyfills';

dayjs.locale('zh-cn');

export default function ThemeProvider({ children }: { children: ReactNode }) {
  // Dialogs, menus and pop-ups open and close without motion where the system asks for less.
  // Switched here rather than in the theme token, which would restyle every component.
  const still = useReducedMotion();
  return (
    <ConfigProvider locale={zhCN} theme={theme} button={{ autoInsertSpace: false }}>
      <MotionProvider motion={!still}>
        <FocusReturn />
        {children}
      </MotionProvider>
    </ConfigProvider>
  );
}
