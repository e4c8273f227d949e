// What a switched-off feature's pages show instead of their content.

import { Result } from 'antd';

/** A page of a switched-off feature: the gate's text and nothing to click that would fail. */
export default function FeatureOff({ text }: { text: string }) {
  return (
    <div data-testid="feature-off">
      <Result status="403" title="该功能未开通" subTitle={text} />
    </div>
  );
}
