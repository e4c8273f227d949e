// The one figure card: every figure row of the back offices is made of it.

import type { ReactNode } from 'react';
import { Card, Skeleton } from 'antd';
import * as palette from '@/lib/palette';

export interface FigureCardProps {
  label: string;
  value: ReactNode;
  suffix?: string;
  /** A line under the figure (a count beside it, a change against last month). */
  footer?: ReactNode;
  color?: string;
  icon?: ReactNode;
  /** The figure is still being read: a placeholder, never a 0 that is not known yet. */
  loading?: boolean;
}

/** One figure of the back office's figure rows, named by its label for tests and readers. */
export default function FigureCard({ label, value, suffix, footer, color = palette.primary, icon, loading = false }: FigureCardProps) {
  return (
    <Card data-testid={`figure-${label}`} aria-busy={loading || undefined} style={{ borderTop: `3px solid ${color}`, height: '100%' }} styles={{ body: { padding: 20 } }}>
      <div style={{ display: 'flex', justifyContent: 'space-between', color: palette.textSecondary }}>
        <span>{label}</span>
        {icon ? <span style={{ color, fontSize: 18 }}>{icon}</span> : null}
      </div>
      {loading ? (
        <Skeleton.Input active size="small" style={{ margin: '12px 0 6px', width: 80, minWidth: 80 }} />
      ) : (
        <>
          <div style={{ fontSize: 26, fontWeight: 600, color: palette.text, margin: '6px 0 2px' }}>
            {value}
            {suffix ? <span style={{ fontSize: 14, fontWeight: 400, marginLeft: 4, color: palette.textSecondary }}>{suffix}</span> : null}
          </div>
          {footer ? <div style={{ fontSize: 13, color: palette.textSecondary }}>{footer}</div> : null}
        </>
      )}
    </Card>
  );
}
