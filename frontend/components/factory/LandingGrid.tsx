'use client';

// The content factory's grid of content types.

import { Card, Tag, Typography } from 'antd';
import { COMING_SOON_MESSAGE, LANDING_CARDS, type ContentCategory } from '@/lib/factory/contentTypes';
import { toast } from '@/lib/toast';
import FactoryIcon from './FactoryIcon';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

export default function LandingGrid({ onPick }: { onPick: (category: ContentCategory) => void }) {
  return (
    <div style={{ display: 'grid', gridTemplateColumns: 'repeat(4, minmax(0, 1fr))', gap: 16 }} data-testid="factory-grid">
      {LANDING_CARDS.map((card) => (
        <Card
          key={card.category}
          hoverable={!card.comingSoon}
          aria-disabled={card.comingSoon || undefined}
          data-category={card.category}
          onClick={() => (card.comingSoon ? toast.info(COMING_SOON_MESSAGE) : onPick(card.category))}
          style={{
            position: 'relative',
            overflow: 'hidden',
            opacity: card.comingSoon ? 0.7 : 1,
            cursor: card.comingSoon ? 'not-allowed' : 'pointer',
          }}
        >
          {card.comingSoon ? (
            <span
              style={{
                position: 'absolute',
                top: 12,
                right: -28,
                transform: 'rotate(45deg)',
                background: palette.grey,
                color: palette.white,
                fontSize: 12,
                padding: '2px 32px',
              }}
            >
              开发中
            </span>
          ) : null}
          <FactoryIcon icon={card.icon} color={card.color} />
          <Typography.Title level={5} style={{ marginTop: 12, marginBottom: 4 }}>
            {card.title}
          </Typography.Title>
          <Typography.Paragraph type="secondary" ellipsis={{ rows: 2 }} style={{ minHeight: 44, marginBottom: 8 }}>
            {card.text}
          </Typography.Paragraph>
          <Tag color={readable(card.comingSoon ? 'default' : card.color)}>{card.comingSoon ? '即将上线' : 'AI创作'}</Tag>
        </Card>
      ))}
    </div>
  );
}
