'use client';

// Card tabs that load when a card first draws them.

import { lazy, Suspense, type ComponentProps } from 'react';

// antd's Card draws tabs only for a `tabList`, which no card here has; the tabs (with the
// menu and dropdown behind their overflow button) load when a card first draws them.
const Tabs = lazy(() => import('antd/es/tabs/index'));

export default function CardTabs(props: ComponentProps<typeof Tabs>) {
  return (
    <Suspense fallback={null}>
      <Tabs {...props} />
    </Suspense>
  );
}
