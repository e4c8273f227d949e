'use client';

import dynamic from 'next/dynamic';
import { Skeleton } from 'antd';
import type AntTable from 'antd/es/table';

// The table is the heaviest part of a list page; it loads alongside the page's first rows
// instead of before the page can show anything. Same props and generics as antd's Table.
const LazyTable = dynamic(() => import('antd/es/table'), {
  ssr: false,
  loading: () => <Skeleton active title={false} paragraph={{ rows: 6 }} />,
}) as unknown as typeof AntTable;

export default LazyTable;
