'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Button, Card, Space } from 'antd';
import { PlusOutlined, ReloadOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import FeatureReadiness from '@/components/apiKeys/FeatureReadiness';
import KeyFigures from '@/components/apiKeys/KeyFigures';
import KeyTable from '@/components/apiKeys/KeyTable';
import ProviderGuide from '@/components/apiKeys/ProviderGuide';
import { useKeyActions } from '@/components/apiKeys/useKeyActions';
import { keyFigures, listedKeys, type KeyBalance, type KeyEntry } from '@/lib/apiKeys/rules';
import { aiKeysApi } from '@/lib/endpoints/aiKeys';
import { useListPage } from '@/lib/useListPage';

// Dialogs and drawers open later; they load after the page.
const AddKeyDialog = dynamic(() => import('@/components/apiKeys/AddKeyDialog'), { ssr: false });

export default function ApiKeysPage() {
  const [balances, setBalances] = useState<Record<number, KeyBalance>>({});
  const [adding, setAdding] = useState(0);

  // The list, then each key's balance; a failed list keeps what is shown, a missing balance shows "—".
  const loadKeys = async () => {
    const list = listedKeys(await aiKeysApi.list());
    if (!list) throw new Error('');
    await Promise.all(
      list.map(async (entry) => {
        try {
          const answer = await aiKeysApi.balance(entry.id);
          if (answer.success === true && answer.data && typeof answer.data === 'object') {
            setBalances((prev) => ({ ...prev, [entry.id]: answer.data as KeyBalance }));
          }
        } catch {
          // shown as "—"
        }
      }),
    );
    return { rows: list };
  };

  const keys = useListPage<KeyEntry, null>({ filters: null, sort: { field: 'id', order: 'ascend' }, reloadOn: [], load: loadKeys });
  const actions = useKeyActions(keys.reload);
  const figures = keyFigures(keys.rows);

  return (
    <PageContainer
      title="API 设置"
      description="配置AI模型API密钥，启用AI相关功能"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: 'API 设置' }]}
      extra={
        <Space>
          <Button icon={<ReloadOutlined />} disabled={keys.loading} onClick={keys.reload}>
            刷新
          </Button>
          <Button type="primary" icon={<PlusOutlined />} onClick={() => setAdding(Date.now())}>
            添加API Key
          </Button>
        </Space>
      }
    >
      <div style={{ maxWidth: 960, margin: '0 auto' }}>
        <KeyFigures figures={figures} />
        <ProviderGuide />
        <Card>
          <KeyTable
            entries={keys.rows}
            loading={keys.loading}
            balances={balances}
            testing={actions.testing}
            onTest={(e) => void actions.test(e)}
            onChoose={(e, primary) => void actions.choose(e, primary)}
            onRemove={actions.remove}
          />
          <FeatureReadiness ready={figures.ready} />
        </Card>
      </div>

      {adding ? (
        <AddKeyDialog
          key={adding}
          onClose={() => setAdding(0)}
          onDone={() => {
            setAdding(0);
            keys.reload();
          }}
        />
      ) : null}
    </PageContainer>
  );
}
