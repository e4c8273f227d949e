'use client';

// antd's Table, loaded with the page's first rows and scrolling sideways in narrow windows.

import dynamic from 'next/dynamic';
import { Skeleton, type TableProps } from 'antd';
import type AntTable from 'antd/es/table';

// The table is the heaviest part of a list page; it loads alongside the page's first rows
// instead of before the page can show anything. Same props and generics as antd's Table.
const Lazy = dynamic(() => import('antd/es/table'), {
  ssr: false,
  loading: () => <Skeleton active title={false} paragraph={{ rows: 6 }} />,
}) as unknown as typeof AntTable;

// Below this width (a small window, or 150 % zoom) a table scrolls sideways inside itself
// instead of squeezing its columns to a character a line.
const MIN_TABLE_WIDTH = 960;

function LazyTable<Row extends object>(props: TableProps<Row>) {
  return <Lazy<Row> {...props} scroll={{ x: MIN_TABLE_WIDTH, ...props.scroll }} />;
}

export default LazyTable as unknown as typeof AntTable;
