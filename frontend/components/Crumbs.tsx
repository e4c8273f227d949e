// The breadcrumb trail above a page's title, without antd's Breadcrumb.

import { Fragment, type CSSProperties, type ReactNode } from 'react';
import * as palette from '@/lib/palette';

export interface Crumb {
  key: string;
  title: ReactNode;
}

const item: CSSProperties = { color: palette.textSecondary, display: 'inline-flex', alignItems: 'center' };

/** The trail above a page's title. antd's Breadcrumb brings its drop-down menus along; the trail never uses them. */
export default function Crumbs({ items, style }: { items: Crumb[]; style?: CSSProperties }) {
  return (
    <nav aria-label="breadcrumb" style={{ fontSize: 14, lineHeight: 1.5715, ...style }}>
      {items.map((c, i) => (
        <Fragment key={c.key}>
          {i > 0 ? (
            <span aria-hidden style={{ margin: '0 8px', color: palette.textSecondary }}>
              /
            </span>
          ) : null}
          <span style={i === items.length - 1 ? { ...item, color: palette.text } : item}>{c.title}</span>
        </Fragment>
      ))}
    </nav>
  );
}
