// The material library's filters and layout switch.

import { Card, Select, Space } from 'antd';
// The search box alone, not the whole input family (text area, password, one-time code).
import Search from 'antd/es/input/Search';
import { DOWNLOAD_STATES, MATERIAL_CATEGORIES, type DownloadState, type MaterialFilters as Filters } from '@/lib/materials/rules';
import { vocabOptions } from '@/lib/vocabulary';

export type MaterialLayout = 'list' | 'grid';

interface Props {
  filters: Filters;
  onFilters: (next: Filters) => void;
  layout: MaterialLayout;
  onLayout: (next: MaterialLayout) => void;
}

// "未下载" comes before "已下载" in the select, as it always has.
const STATE_OPTIONS = vocabOptions([...DOWNLOAD_STATES].reverse(), { value: 'all', label: '全部状态' });

export default function MaterialFilters({ filters, onFilters, layout, onLayout }: Props) {
  return (
    <Card style={{ marginBottom: 16 }}>
      <Space wrap>
        <Search
          allowClear
          placeholder="搜索素材标题或内容"
          style={{ width: 260 }}
          value={filters.search}
          onChange={(e) => onFilters({ ...filters, search: e.target.value })}
        />
        <Select
          aria-label="选择分类"
          allowClear
          placeholder="选择分类"
          style={{ width: 180 }}
          value={filters.category}
          onChange={(v: string | undefined) => onFilters({ ...filters, category: v === 'all' ? undefined : v })}
          options={vocabOptions(MATERIAL_CATEGORIES, { value: 'all', label: '全部分类' })}
        />
        <Select
          aria-label="选择状态"
          allowClear
          placeholder="选择状态"
          style={{ width: 140 }}
          value={filters.state}
          onChange={(v: string | undefined) => onFilters({ ...filters, state: v === 'all' || !v ? undefined : (v as DownloadState) })}
          options={STATE_OPTIONS}
        />
        <Select
          aria-label="显示方式"
          style={{ width: 100 }}
          value={layout}
          onChange={onLayout}
          options={[
            { value: 'list', label: '列表' },
            { value: 'grid', label: '网格' },
          ]}
        />
      </Space>
    </Card>
  );
}
