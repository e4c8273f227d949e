// A customer's switched-on features as tags.

import { Tag } from 'antd';
import { enabledFeatures, featureTagsShown } from '@/lib/admin/rules';
import type { AdminCustomer, FeatureDefinition } from '@/lib/endpoints/admin';
import { readable } from '@/lib/contrast';

/** The customer's switched-on features: three coloured tags and "+N", "-" when none. */
export default function FeatureTags({ features, definitions }: { features: AdminCustomer['features']; definitions: FeatureDefinition[] }) {
  const { shown, more } = featureTagsShown(enabledFeatures(features, definitions));
  if (shown.length === 0) return <span>-</span>;
  return (
    <span data-testid="feature-tags">
      {shown.map((t) => (
        <Tag key={t.code} color={readable(t.color)} style={{ marginBottom: 2 }}>
          {t.name}
        </Tag>
      ))}
      {more ? <Tag>{more}</Tag> : null}
    </span>
  );
}
