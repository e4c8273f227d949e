// The figure card of the back offices' figure rows.

import type { ReactNode } from 'react';
import { Card } from 'antd';
import * as palette from '@/lib/palette';

interface Props {
  label: string;
  value: ReactNode;
  suffix?: string;
  /** A line under the figure (a count beside it, a change against last month). */
  footer?: ReactNode;
  color?: string;
  icon?: ReactNode;
}

/** One figure of the back office's figure rows, named by its label for tests and readers. */
export default function FigureCard({ label, value, suffix, footer, color = palette.primary, icon }: Props) {
  return (
    <Card data-testid={`figure-${label}`} style={{ borderTop: `3px solid ${color}`, height: '100%' }} styles={{ body: { padding: 20 } }}>
      <div style={{ display: 'flex', justifyContent: 'space-between', color: palette.textSecondary }}>
        <span>{label}</span>
        {icon ? <span style={{ color, fontSize: 18 }}>{icon}</span> : null}
      </div>
      <div style={{ fontSize: 26, fontWeight: 600, color: palette.text, margin: '6px 0 2px' }}>
        {value}
        {suffix ? <span style={{ fontSize: 14, fontWeight: 400, marginLeft: 4, color: palette.textSecondary }}>{suffix}</span> : null}
      </div>
      {footer ? <div style={{ fontSize: 13, color: palette.textSecondary }}>{footer}</div> : null}
    </Card>
  );
}
