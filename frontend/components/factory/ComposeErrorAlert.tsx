// A composition FFmpeg could not finish.

import { Alert, Collapse } from 'antd';
import type { ComposeFailure } from '@/lib/factory/composeView';

/** A composition FFmpeg could not finish; its last lines stay under "详情". */
export default function ComposeErrorAlert({ failure, onClose }: { failure: ComposeFailure; onClose: () => void }) {
  return (
    <Alert
      type="error"
      showIcon
      closable
      onClose={onClose}
      data-testid="compose-error"
      style={{ marginTop: 16, maxWidth: 800 }}
      message={failure.message}
      description={
        failure.log ? (
          <Collapse
            ghost
            size="small"
            items={[
              {
                key: 'log',
                label: '详情',
                children: (
                  <pre data-testid="compose-log" style={{ whiteSpace: 'pre-wrap', maxHeight: 240, overflow: 'auto', margin: 0, fontSize: 12 }}>
                    {failure.log}
                  </pre>
                ),
              },
            ]}
          />
        ) : null
      }
    />
  );
}
