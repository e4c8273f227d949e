// A running generation's progress.

import { useEffect, useRef, useState, type ReactNode } from 'react';
import { reveal } from '@/lib/factory/reveal';
import { Button, Card, Progress, Space, Typography } from 'antd';

function elapsed(ms: number): string {
  const s = Math.max(0, Math.floor(ms / 1000));
  const m = Math.floor(s / 60);
  return m ? `${m} 分 ${s % 60} 秒` : `${s} 秒`;
}

interface Props {
  percent: number;
  status: string;
  /** When the run started (milliseconds), for the time shown. */
  startedAt: number;
  onStop: () => void;
  /** A running composition: it shows its own bar and stop button instead. */
  composition?: ReactNode;
}

/** The running generation: its progress, the step it is on, the time it has taken and "停止". */
export default function FactoryProgressCard({ percent, status, startedAt, onStop, composition }: Props) {
  const [now, setNow] = useState(Date.now());
  const [stopping, setStopping] = useState(false);
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, []);
  useEffect(() => {
    reveal(ref.current, 'center');
  }, []);
  return (
    <Card style={{ marginTop: 16, maxWidth: 800 }} data-testid="factory-progress">
      <div ref={ref}>
        {composition ?? (
          <>
            <Space style={{ width: '100%', justifyContent: 'space-between' }}>
              <Typography.Text data-testid="factory-status">{status}</Typography.Text>
              <Button
                danger
                size="small"
                loading={stopping}
                data-testid="factory-stop"
                onClick={() => {
                  setStopping(true);
                  onStop();
                }}
              >
                停止
              </Button>
            </Space>
            <Progress percent={percent} status="active" />
          </>
        )}
        <Typography.Text type="secondary" data-testid="factory-elapsed">{`已用时 ${elapsed(now - startedAt)}`}</Typography.Text>
      </div>
    </Card>
  );
}
