'use client';

// Replaces the whole document when rendering fails anywhere below the root.
export default function GlobalError({ reset }: { error: Error & { digest?: string }; reset: () => void }) {
  return (
    <html lang="zh-CN">
      <body className="antialiased" style={{ margin: 0, background: '#F4F1FA', fontFamily: '-apple-system, "PingFang SC", "Microsoft YaHei", sans-serif' }}>
        <div style={{ minHeight: '100vh', display: 'flex', alignItems: 'center', justifyContent: 'center', padding: 24 }}>
          <div style={{ background: '#fff', borderRadius: 12, padding: '40px 48px', textAlign: 'center', boxShadow: '0 12px 40px rgba(109,40,217,0.12)', maxWidth: 440 }}>
            <div style={{ fontSize: 56, fontWeight: 700, color: '#6D28D9' }}>500</div>
            <h1 style={{ fontSize: 22, margin: '8px 0', color: '#1F1B2E' }}>页面出错了</h1>
            <p style={{ color: '#5D5873' }}>系统发生异常，请刷新重试。如问题持续，请联系管理员。</p>
            <button
              type="button"
              onClick={() => reset()}
              style={{ marginTop: 12, background: '#6D28D9', color: '#fff', border: 0, borderRadius: 8, padding: '8px 20px', fontSize: 14, cursor: 'pointer' }}
            >
              重新加载
            </button>
          </div>
        </div>
      </body>
    </html>
  );
}
