// A running composition's progress and stop button.

import { Button, Progress, Space, Typography } from 'antd';
import { composeLine, composePercent, type ComposeState } from '@/lib/factory/composeView';

/** The running FFmpeg step: how far it is, the time left, and the way to stop it. */
export default function ComposeProgressCard({ state, onStop }: { state: ComposeState; onStop: () => void }) {
  return (
    <div data-testid="compose-progress" style={{ marginTop: 12 }}>
      <Space style={{ width: '100%', justifyContent: 'space-between' }}>
        <Typography.Text strong>{state.label}</Typography.Text>
        <Button danger size="small" onClick={onStop} loading={state.stopping} data-testid="compose-stop">
          停止
        </Button>
      </Space>
      <Progress percent={composePercent(state.progress)} status="active" data-testid="compose-bar" />
      <Typography.Text type="secondary" data-testid="compose-line">
        {state.stopping ? '正在停止合成...' : composeLine(state.progress)}
      </Typography.Text>
    </div>
  );
}
