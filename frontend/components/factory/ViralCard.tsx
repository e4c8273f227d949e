'use client';

// The viral genes of a content type.

import { Card, Space, Tag, Tooltip, Typography } from 'antd';
import { VIRAL_INJECTED_TOOLTIP, ratingColor, type ViralGene } from '@/lib/factory/viral';

export default function ViralCard({ gene }: { gene: ViralGene }) {
  const color = ratingColor(gene.score);
  return (
    <Card title="爆款基因分析" style={{ marginTop: 16 }} data-testid="viral-card">
      <Space wrap style={{ marginBottom: 8 }}>
        <Tag color={color === 'default' ? undefined : color} data-testid="viral-rating">
          {gene.rating}
        </Tag>
        <Tooltip title={VIRAL_INJECTED_TOOLTIP}>
          <Tag color="purple">已注入</Tag>
        </Tooltip>
      </Space>
      <div>
        爆款潜力评分：<Typography.Text strong>{gene.score}</Typography.Text> / 40
      </div>
      {gene.tips.length ? (
        <div style={{ marginTop: 8 }}>
          已应用的爆款要素：
          <ul style={{ margin: '4px 0 0', paddingLeft: 20 }}>
            {gene.tips.map((tip) => (
              <li key={tip}>{tip}</li>
            ))}
          </ul>
        </div>
      ) : null}
      {gene.keywords.length ? (
        <Space wrap size={4} style={{ marginTop: 8 }}>
          {gene.keywords.map((k) => (
            <Tag key={k}>{k}</Tag>
          ))}
        </Space>
      ) : null}
    </Card>
  );
}
