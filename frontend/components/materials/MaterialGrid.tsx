// The material library as cards.

import { Card, Tooltip } from 'antd';
import { CopyOutlined, DeleteOutlined, EyeOutlined } from '@ant-design/icons';
import CategoryIcon from '@/components/workspace/CategoryIcon';
import { resolveMediaUrl } from '@/lib/config';
import type { MaterialView } from '@/lib/materials/rules';
import * as palette from '@/lib/palette';
import DeleteConfirm from './DeleteConfirm';
import { CategoryTag, DownloadTag } from './MaterialTags';
import type { MaterialActions } from './useMaterialActions';

interface Props {
  items: MaterialView[];
  actions: MaterialActions;
  onPreview: (m: MaterialView) => void;
}

// Plain elements: Typography's ellipsis brings its measuring and tooltip machinery to every card.
const twoLines = { display: '-webkit-box', WebkitLineClamp: 2, WebkitBoxOrient: 'vertical' as const, overflow: 'hidden' };

export default function MaterialGrid({ items, actions, onPreview }: Props) {
  return (
    <div style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(280px, 1fr))', gap: 16 }}>
      {items.map((m) => (
        <Card
          key={m.id}
          data-testid="material-card"
          cover={
            <div style={{ height: 160, position: 'relative', background: palette.layout, display: 'flex', alignItems: 'center', justifyContent: 'center', overflow: 'hidden' }}>
              {m.images.length > 0 ? (
                // eslint-disable-next-line @next/next/no-img-element
                <img src={resolveMediaUrl(m.images[0])} alt={m.title} style={{ width: '100%', height: '100%', objectFit: 'cover' }} />
              ) : (
                <CategoryIcon category={m.category} style={{ fontSize: 48 }} />
              )}
              <div style={{ position: 'absolute', top: 8, left: 8 }}>
                <CategoryTag category={m.category} />
              </div>
              <div style={{ position: 'absolute', top: 8, right: 0 }}>
                <DownloadTag m={m} />
              </div>
            </div>
          }
          actions={[
            <Tooltip title="预览" key="p">
              <EyeOutlined onClick={() => onPreview(m)} />
            </Tooltip>,
            <Tooltip title="复制" key="c">
              <CopyOutlined onClick={() => void actions.copy(m)} />
            </Tooltip>,
            <DeleteConfirm key="d" onConfirm={() => actions.remove(m)}>
              <Tooltip title="删除">
                <DeleteOutlined />
              </Tooltip>
            </DeleteConfirm>,
          ]}
        >
          <div style={{ fontWeight: 600, overflow: 'hidden', whiteSpace: 'nowrap', textOverflow: 'ellipsis' }}>{m.title}</div>
          <div style={{ ...twoLines, color: palette.textSecondary, margin: '4px 0' }}>{m.content}</div>
          <span style={{ color: palette.textSecondary, fontSize: 12 }}>
            {m.timestamp ? new Date(m.timestamp).toLocaleDateString('zh-CN') : ''}
          </span>
        </Card>
      ))}
    </div>
  );
}
