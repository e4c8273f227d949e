import type { Metadata, Viewport } from 'next';
import type { ReactNode } from 'react';
import StyleRegistry from '@/components/StyleRegistry';
import ThemeProvider from '@/components/ThemeProvider';
import { AuthProvider } from '@/components/AuthProvider';
import RouteGuard from '@/components/RouteGuard';
import { TOKEN_KEY, USER_KEY } from '@/lib/session';
import './globals.css';

export const metadata: Metadata = {
  title: 'LumoraAI - 智能商业平台',
  description: '一站式智能商业平台，集成自媒体、招聘、获客、推荐分享等全场景功能',
  keywords: 'AI,自媒体,招聘,获客,推荐,LumoraAI',
  icons: { icon: '/favicon.ico' },
};

export const viewport: Viewport = {
  width: 'device-width',
  initialScale: 1,
  maximumScale: 1,
};

// The start page without a session goes to the sign-in page before any bundle script has
// run: the same rule the session check applies, a few lines instead of a hydration. The
// export moves it to the top of the start page's head (scripts/order-heads.mjs).
const startRedirect = `(function(){try{var p=location.pathname;if(p!=='/'&&p!=='/index.html')return;var s=window.localStorage;if(!s.getItem(${JSON.stringify(TOKEN_KEY)})||s.getItem(${JSON.stringify(USER_KEY)})===null)location.replace('/login/')}catch(e){}})();`;

export default function RootLayout({ children }: { children: ReactNode }) {
  return (
    <html lang="zh-CN">
      <head>
        <script id="start-redirect" dangerouslySetInnerHTML={{ __html: startRedirect }} />
      </head>
      <body className="antialiased">
        <StyleRegistry>
          <ThemeProvider>
            <AuthProvider>
              <RouteGuard>{children}</RouteGuard>
            </AuthProvider>
          </ThemeProvider>
        </StyleRegistry>
      </body>
    </html>
  );
}
