// A workbench card while it loads.

import { Skeleton } from 'antd';

export function CardSkeleton() {
  return <Skeleton active title={false} paragraph={{ rows: 3 }} />;
}
