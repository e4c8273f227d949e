// The header bell every shell shares.

import type { CSSProperties, HTMLAttributes, ReactNode } from 'react';
import { Badge, Button, Popover, type BadgeProps } from 'antd';
import { BellOutlined } from '@ant-design/icons';
import * as palette from '@/lib/palette';

interface Props {
  /** The button's accessible name. */
  label: string;
  title?: ReactNode;
  badge: BadgeProps;
  content: ReactNode;
  onOpenChange?: (open: boolean) => void;
}

/** A header bell: a badged round button opening a panel below it. */
export default function Bell({ label, title, badge, content, onOpenChange }: Props) {
  return (
    <Popover title={title} content={content} trigger="click" placement="bottomRight" onOpenChange={onOpenChange}>
      {/* The header's 56-pixel line height would lift the badge off the bell, above the window. */}
      <span style={{ display: 'inline-flex', lineHeight: 1 }}>
        <Badge {...badge}>
          <Button type="text" shape="circle" aria-label={label} icon={<BellOutlined />} />
        </Badge>
      </span>
    </Popover>
  );
}

/** A scrolling panel of the given size. */
export function BellPanel({ width, maxHeight, children }: { width: number; maxHeight: number; children: ReactNode }) {
  return <div style={{ width, maxHeight, overflowY: 'auto' }}>{children}</div>;
}

/** One row of a bell's list; rows after the first (or every row, when `divided`) get a rule above. */
export function BellRow({ divided, style, ...rest }: HTMLAttributes<HTMLDivElement> & { divided: boolean }) {
  const base: CSSProperties = { padding: '8px 0', borderTop: divided ? `1px solid ${palette.borderSoft}` : undefined };
  return <div {...rest} style={{ ...base, ...style }} />;
}

export const secondary: CSSProperties = { color: palette.textSecondary };
export const small: CSSProperties = { fontSize: 12, color: palette.textSecondary };
