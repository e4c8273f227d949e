'use client';

// Collecting antd's styles into the exported HTML.

import { createCache, extractStyle, StyleProvider } from '@ant-design/cssinjs';
import { useServerInsertedHTML } from 'next/navigation';
import { useState, type ReactNode } from 'react';

// The exported HTML carries the antd styles of what it pre-renders, so the first paint shows
// the page as it looks, not bare form controls until the scripts have run and styled them.
export default function StyleRegistry({ children }: { children: ReactNode }) {
  const [cache] = useState(() => createCache());
  useServerInsertedHTML(() => {
    const css = extractStyle(cache, { plain: true, once: true });
    if (!css) return null;
    // Marked as the client's own styles are, which it then keeps ahead of those it adds.
    return (
      <style
        data-antd-export=""
        data-rc-order="prepend"
        data-rc-priority="-1000"
        dangerouslySetInnerHTML={{ __html: css }}
      />
    );
  });
  return <StyleProvider cache={cache}>{children}</StyleProvider>;
}
