'use client';

import * as palette from '@/lib/palette';

// Replaces the whole document when rendering fails anywhere below the root.
export default function GlobalError({ reset }: { error: Error & { digest?: string }; reset: () => void }) {
  return (
    <html lang="zh-CN">
      <body className="antialiased" style={{ margin: 0, background: palette.layout, fontFamily: '-apple-system, "PingFang SC", "Microsoft YaHei", sans-serif' }}>
        <div style={{ minHeight: '100vh', display: 'flex', alignItems: 'center', justifyContent: 'center', padding: 24 }}>
          <div style={{ background: palette.white, borderRadius: 12, padding: '40px 48px', textAlign: 'center', boxShadow: `0 12px 40px ${palette.primaryTint}`, maxWidth: 440 }}>
            <div style={{ fontSize: 56, fontWeight: 700, color: palette.primary }}>500</div>
            <h1 style={{ fontSize: 22, margin: '8px 0', color: palette.text }}>页面出错了</h1>
            <p style={{ color: palette.textSecondary }}>系统发生异常，请刷新重试。如问题持续，请联系管理员。</p>
            <button
              type="button"
              onClick={() => reset()}
              style={{ marginTop: 12, background: palette.primary, color: palette.white, border: 0, borderRadius: 8, padding: '8px 20px', fontSize: 14, cursor: 'pointer' }}
            >
              重新加载
            </button>
          </div>
        </div>
      </body>
    </html>
  );
}
