// A code's platforms as tags.

import { Tag } from 'antd';
import { platformEntry } from '@/lib/share/rules';
import { readable } from '@/lib/contrast';

/** A code's platforms as coloured tags; an unknown value shows raw. */
export default function PlatformTags({ platforms }: { platforms: string[] }) {
  return (
    <>
      {platforms.map((p) => {
        const entry = platformEntry(p);
        return (
          <Tag key={p} color={readable(entry.color)}>
            {entry.label}
          </Tag>
        );
      })}
    </>
  );
}
