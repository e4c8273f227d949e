'use client';

// New materials per day as a chart.

import { CartesianGrid, Line, LineChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import type { TrendPoint } from '@/lib/workspace/dashboard';
import * as palette from '@/lib/palette';

/** New materials per day, dates shown as "MM-DD". */
export default function TrendChart({ points }: { points: TrendPoint[] }) {
  const data = points.map((p) => ({ label: p.date.slice(5), 新增素材: p.materials }));
  return (
    <ResponsiveContainer width="100%" height={300}>
      <LineChart data={data} margin={{ top: 8, right: 16, bottom: 0, left: -16 }}>
        <CartesianGrid strokeDasharray="3 3" stroke={palette.borderSoft} />
        <XAxis dataKey="label" tick={{ fontSize: 12 }} />
        <YAxis allowDecimals={false} tick={{ fontSize: 12 }} />
        <Tooltip />
        <Line type="monotone" dataKey="新增素材" stroke={palette.primary} strokeWidth={2} dot={{ r: 3 }} />
      </LineChart>
    </ResponsiveContainer>
  );
}
