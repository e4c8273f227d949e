// The digital-human page's figures.

import { Card, Col, Row, Statistic } from 'antd';
import type { DigitalHuman, VideoClone, VoiceClone } from '@/lib/humans/labels';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

export default function HumanFigures({ humans, voices, videos }: { humans: DigitalHuman[]; voices: VoiceClone[]; videos: VideoClone[] }) {
  const figures = [
    { title: '数字人总数', value: humans.length },
    { title: '可用形象', value: humans.filter((h) => h.status === 'active').length, color: readable(palette.green) },
    { title: '声音克隆', value: voices.length },
    { title: '视频克隆', value: videos.filter((v) => v.status === 'ready').length },
  ];
  return (
    <Row gutter={16} style={{ marginBottom: 16 }}>
      {figures.map((f) => (
        <Col key={f.title} xs={12} md={6}>
          <Card>
            <Statistic title={f.title} value={f.value} valueStyle={f.color ? { color: f.color } : undefined} />
          </Card>
        </Col>
      ))}
    </Row>
  );
}
