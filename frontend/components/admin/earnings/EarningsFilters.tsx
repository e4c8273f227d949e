// The earnings page's filters.

import { useEffect, useState } from 'react';
import { Button, DatePicker, Select, Space } from 'antd';
import { SearchOutlined } from '@ant-design/icons';
import { EARNING_TYPES } from '@/lib/admin/rules';
import { adminApi, type AdminAgent } from '@/lib/endpoints/admin';
import { vocabOptions } from '@/lib/vocabulary';
import type { EarningsFilters as Filters } from './useEarnings';

/** Agent, type and date range; "查询" applies them. */
export default function EarningsFilters({ onSearch }: { onSearch: (f: Filters) => void }) {
  const [draft, setDraft] = useState<Filters>({});
  const [agents, setAgents] = useState<AdminAgent[]>([]);

  useEffect(() => {
    let alive = true;
    adminApi
      .agents({ pageSize: 100 })
      .then((a) => alive && setAgents(a))
      .catch(() => undefined);
    return () => {
      alive = false;
    };
  }, []);

  return (
    <Space wrap style={{ marginBottom: 16 }}>
      <Select
        aria-label="按代理商筛选"
        allowClear
        showSearch
        optionFilterProp="label"
        placeholder="按代理商筛选"
        style={{ width: 200 }}
        value={draft.agentId}
        onChange={(v) => setDraft({ ...draft, agentId: v })}
        options={agents.map((a) => ({ value: a.id, label: a.name || a.phone }))}
      />
      <Select
        aria-label="按类型筛选"
        allowClear
        placeholder="按类型筛选"
        style={{ width: 160 }}
        value={draft.type}
        onChange={(v?: string) => setDraft({ ...draft, type: v })}
        options={vocabOptions(EARNING_TYPES)}
      />
      <DatePicker.RangePicker value={draft.range ?? null} onChange={(r) => setDraft({ ...draft, range: r })} />
      <Button type="primary" icon={<SearchOutlined />} onClick={() => onSearch({ ...draft })}>
        查询
      </Button>
    </Space>
  );
}
