// The five agents with the most customers.

import Link from 'next/link';
import { Card, Empty, Tag } from 'antd';
import { money, RANK_COLOURS } from '@/lib/admin/rules';
import type { TopAgent } from '@/lib/endpoints/admin';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

const cell = { padding: '10px 8px', borderBottom: `1px solid ${palette.borderSoft}` } as const;

/** The five agents with the most customers; a plain table, the page's first load stays small. */
export default function TopAgents({ agents }: { agents: TopAgent[] }) {
  return (
    <Card title="代理商 Top 5（按名下客户数）" style={{ height: '100%' }}>
      {agents.length === 0 ? (
        <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="暂无代理商数据" />
      ) : (
        <table style={{ width: '100%', borderCollapse: 'collapse' }}>
          <thead>
            <tr style={{ textAlign: 'left', color: palette.primaryDarker, background: palette.lavender }}>
              {['排名', '代理商', '名下客户数', '累计佣金', ''].map((h) => (
                <th key={h} style={{ ...cell, fontWeight: 600 }}>
                  {h}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {agents.slice(0, 5).map((a, i) => (
              <tr key={String(a.id)} data-testid="top-agent">
                <td style={cell}>{i < 3 ? <Tag color={readable(RANK_COLOURS[i] === 'silver' ? palette.grey : RANK_COLOURS[i])}>#{i + 1}</Tag> : <Tag>#{i + 1}</Tag>}</td>
                <td style={cell}>{a.name}</td>
                <td style={cell}>{a.totalCustomers ?? 0}</td>
                <td style={cell}>{money(a.totalCommission)}</td>
                <td style={cell}>
                  <Link href="/admin/agents">查看</Link>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </Card>
  );
}
