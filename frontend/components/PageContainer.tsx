'use client';

// The frame of a signed-in page: trail, title, actions and the skeleton while it loads.

import type { CSSProperties, ReactNode } from 'react';
import Link from 'next/link';
import { Card, Empty, Skeleton } from 'antd';
import * as palette from '@/lib/palette';
import Crumbs from './Crumbs';
import { HomeOutlined } from '@ant-design/icons';

export interface Crumb {
  title: string;
  href?: string;
}

export interface PageContainerProps {
  title: string;
  description?: ReactNode;
  breadcrumb?: Crumb[];
  loading?: boolean;
  skeletonType?: 'card' | 'table' | 'detail' | 'none';
  empty?: boolean;
  emptyText?: ReactNode;
  emptyImage?: ReactNode;
  emptyExtra?: ReactNode;
  extra?: ReactNode;
  contentStyle?: CSSProperties;
  children?: ReactNode;
}

function PageSkeleton({ kind }: { kind: 'card' | 'table' | 'detail' }) {
  if (kind === 'table') {
    return (
      <Card>
        <Skeleton active title={false} paragraph={{ rows: 1 }} />
        <Skeleton active title={false} paragraph={{ rows: 8 }} />
      </Card>
    );
  }
  if (kind === 'detail') {
    return (
      <Card>
        <Skeleton active title={false} paragraph={{ rows: 12 }} />
      </Card>
    );
  }
  return (
    <div style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(280px, 1fr))', gap: 16 }}>
      {[0, 1, 2, 3].map((i) => (
        <Card key={i}>
          <Skeleton active title={false} paragraph={{ rows: 3 }} />
        </Card>
      ))}
    </div>
  );
}

export default function PageContainer({
  title,
  description,
  breadcrumb,
  loading = false,
  skeletonType = 'card',
  empty = false,
  emptyText = '暂无数据',
  emptyImage,
  emptyExtra,
  extra,
  contentStyle,
  children,
}: PageContainerProps) {
  const crumbs = breadcrumb && breadcrumb.length > 0 ? breadcrumb : [{ title }];
  const items = crumbs.map((c, i) => {
    const label = (
      <>
        {i === 0 ? <HomeOutlined style={{ marginRight: 4 }} /> : null}
        {c.title}
      </>
    );
    return { key: `${i}-${c.title}`, title: c.href ? <Link href={c.href} style={{ color: 'inherit' }}>{label}</Link> : label };
  });

  let body: ReactNode;
  if (loading && skeletonType !== 'none') body = <PageSkeleton kind={skeletonType} />;
  else if (empty)
    body = (
      <Card style={{ textAlign: 'center' }}>
        <Empty image={emptyImage ?? Empty.PRESENTED_IMAGE_SIMPLE} description={emptyText}>
          {emptyExtra}
        </Empty>
      </Card>
    );
  else body = children;

  return (
    <div>
      <Crumbs items={items} style={{ marginBottom: 12 }} />
      <div style={{ display: 'flex', alignItems: 'flex-start', justifyContent: 'space-between', gap: 16, marginBottom: 20 }}>
        <div>
          {/* Plain elements in antd's heading style: Typography brings its copy and edit tools along. */}
          <h1 style={{ fontSize: 24, fontWeight: 600, lineHeight: 1.21, color: palette.text, margin: 0 }}>{title}</h1>
          {description ? <span style={{ color: palette.textSecondary }}>{description}</span> : null}
        </div>
        {extra ? <div>{extra}</div> : null}
      </div>
      <div style={contentStyle}>{body}</div>
    </div>
  );
}
