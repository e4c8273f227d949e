// Bar charts drawn as proportional bars: each bar's height is its share of the largest value.
import { Card, Col, Row, Space, Tooltip } from 'antd';
import type { Board } from '@/lib/endpoints/acquisition';
import { barHeight, CHANNELS } from '@/lib/leads/rules';
import { vocabEntry, vocabLabel } from '@/lib/vocabulary';
import * as palette from '@/lib/palette';

const AREA = 160;

function Bar({ value, largest, colour, tip, width = 18 }: { value: number; largest: number; colour: string; tip: string; width?: number }) {
  return (
    <Tooltip title={tip}>
      <div style={{ width, height: Math.max(2, barHeight(value, largest, AREA)), background: colour, borderRadius: '4px 4px 0 0' }} />
    </Tooltip>
  );
}

function Columns({ items }: { items: { key: string; label: string; bars: { value: number; colour: string; tip: string }[] }[] }) {
  const largest = Math.max(1, ...items.flatMap((i) => i.bars.map((b) => b.value || 0)));
  if (items.length === 0) return <div style={{ color: palette.textMuted, height: AREA + 24 }}>暂无数据</div>;
  return (
    <div style={{ display: 'flex', alignItems: 'flex-end', gap: 12, overflowX: 'auto', paddingTop: 8 }}>
      {items.map((i) => (
        <div key={i.key} style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', minWidth: 36 }}>
          <div style={{ display: 'flex', alignItems: 'flex-end', gap: 3, height: AREA }}>
            {i.bars.map((b, n) => (
              <Bar key={n} value={b.value} largest={largest} colour={b.colour} tip={b.tip} />
            ))}
          </div>
          <div style={{ fontSize: 12, color: palette.textSecondary, marginTop: 4, whiteSpace: 'nowrap' }}>{i.label}</div>
        </div>
      ))}
    </div>
  );
}

const Legend = ({ entries }: { entries: { label: string; colour: string }[] }) => (
  <Space size={12} style={{ fontSize: 12 }}>
    {entries.map((e) => (
      <span key={e.label}>
        <span style={{ display: 'inline-block', width: 10, height: 10, background: e.colour, marginRight: 4, borderRadius: 2 }} />
        {e.label}
      </span>
    ))}
  </Space>
);

export default function BoardCharts({ board }: { board: Board }) {
  return (
    <>
      <Card title="趋势图" extra={<Legend entries={[{ label: '潜客', colour: palette.primary }, { label: '转化', colour: palette.green }]} />} style={{ marginTop: 16 }}>
        <Columns
          items={(board.trend ?? []).map((t) => ({
            key: t.label,
            label: t.label,
            bars: [
              { value: t.leads, colour: palette.primary, tip: `潜客: ${t.leads}` },
              { value: t.conversions, colour: palette.green, tip: `转化: ${t.conversions}` },
            ],
          }))}
        />
      </Card>
      <Row gutter={16} style={{ marginTop: 16 }}>
        <Col xs={24} lg={12}>
          <Card title="AI评分分布">
            <Columns
              items={(board.aiScoreDist ?? []).map((d) => ({
                key: d.range,
                label: d.range,
                bars: [{ value: d.count, colour: palette.violetLight, tip: `${d.range}: ${d.count}` }],
              }))}
            />
          </Card>
        </Col>
        <Col xs={24} lg={12}>
          <Card title="渠道来源">
            <Columns
              items={(board.channelBreakdown ?? []).map((d) => ({
                key: d.channel,
                label: vocabLabel(d.channel, CHANNELS),
                bars: [{ value: d.count, colour: vocabEntry(CHANNELS, d.channel)?.color ?? palette.textMuted, tip: `${vocabLabel(d.channel, CHANNELS)}: ${d.count}` }],
              }))}
            />
          </Card>
        </Col>
      </Row>
    </>
  );
}
