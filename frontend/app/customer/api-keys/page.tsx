'use client';

import { useCallback, useEffect, useState } from 'react';
import { Alert, Button, Card, Col, Popconfirm, Row, Space, Statistic, Table, Tag, Typography } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import { ApiOutlined, PlusOutlined, ReloadOutlined } from '@ant-design/icons';
import dayjs from 'dayjs';
import PageContainer from '@/components/PageContainer';
import AddKeyDialog from '@/components/humans/AddKeyDialog';
import { aiKeysApi } from '@/lib/endpoints/aiKeys';
import {
  balanceText,
  choiceFailure,
  featureTags,
  keyFigures,
  listedKeys,
  PROVIDERS,
  testOutcome,
  testTransportFailure,
  transportFailure,
  type KeyBalance,
  type KeyEntry,
} from '@/lib/humans/apiKeys';
import { toast } from '@/lib/toast';
import { palette } from '@/lib/theme';

export default function ApiKeysPage() {
  const [entries, setEntries] = useState<KeyEntry[]>([]);
  const [balances, setBalances] = useState<Record<number, KeyBalance>>({});
  const [loading, setLoading] = useState(true);
  const [adding, setAdding] = useState(0);
  const [testing, setTesting] = useState<number | null>(null);
  const [infoOpen, setInfoOpen] = useState(true);

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const list = listedKeys(await aiKeysApi.list());
      if (list) {
        setEntries(list);
        if (list.length > 0) {
          await Promise.all(
            list.map(async (entry) => {
              try {
                const answer = await aiKeysApi.balance(entry.id);
                if (answer.success === true && answer.data && typeof answer.data === 'object') {
                  setBalances((prev) => ({ ...prev, [entry.id]: answer.data as KeyBalance }));
                }
              } catch {
                // A missing balance shows "—".
              }
            }),
          );
        }
      }
    } catch {
      // A failed load keeps what is shown.
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const choose = async (entry: KeyEntry, primary: boolean) => {
    try {
      const answer = primary ? await aiKeysApi.setPrimary(entry.id) : await aiKeysApi.setSecondary(entry.id);
      if (answer.success === true) {
        toast.success(primary ? '已设置为主Key' : '已设为备用Key');
        void load();
      } else {
        toast.error(choiceFailure(answer));
      }
    } catch (err) {
      toast.error(transportFailure(err, '设置失败'));
    }
  };

  const test = async (entry: KeyEntry) => {
    setTesting(entry.id);
    try {
      const outcome = testOutcome(entry.providerName, await aiKeysApi.test(entry.id));
      if (outcome.ok) toast.success(outcome.text);
      else toast.error(outcome.text);
    } catch (err) {
      toast.error(testTransportFailure(entry.providerName, err));
    } finally {
      setTesting(null);
    }
  };

  const remove = async (entry: KeyEntry) => {
    try {
      await aiKeysApi.remove(entry.id);
    } catch {
      // The answer is not examined; the reload shows what happened.
    }
    toast.success('已删除');
    void load();
  };

  const figures = keyFigures(entries);

  const columns: ColumnsType<KeyEntry> = [
    {
      title: '服务商',
      key: 'provider',
      render: (_, e) => (
        <Space>
          <ApiOutlined />
          <span>{e.providerName}</span>
          {e.isPrimary ? <Tag color="blue">主Key</Tag> : null}
          {e.isSecondary ? <Tag color="green">备用Key</Tag> : null}
        </Space>
      ),
    },
    {
      title: 'API Key',
      dataIndex: 'apiKey',
      render: (key: string) => (
        <Typography.Text code copyable={{ text: key, tooltips: ['复制', '已复制'] }}>
          {key}
        </Typography.Text>
      ),
    },
    {
      title: '状态',
      dataIndex: 'status',
      render: (s: string) => (s === 'active' ? <Tag color="success">启用</Tag> : <Tag color="error">禁用</Tag>),
    },
    {
      title: '用量明细',
      key: 'usage',
      render: (_, e) => (
        <div style={{ fontSize: 12 }}>
          <div>{`${e.usage ?? 0} 次调用`}</div>
          {e.failCount > 0 ? <div style={{ color: palette.red }}>{`失败 ${e.failCount} 次`}</div> : null}
          {e.lastUsedAt ? <div>{`最近使用 ${dayjs(e.lastUsedAt).format('YYYY-MM-DD HH:mm:ss')}`}</div> : null}
        </div>
      ),
    },
    {
      title: '余额',
      key: 'balance',
      render: (_, e) => {
        const shown = balanceText(balances[e.id]);
        return shown.amount ? <span style={{ color: palette.success }}>{shown.text}</span> : <span>{shown.text}</span>;
      },
    },
    {
      title: '操作',
      key: 'actions',
      render: (_, e) => (
        <Space wrap size={4}>
          <Button size="small" loading={testing === e.id} onClick={() => void test(e)}>
            测试连接
          </Button>
          {!e.isPrimary ? (
            <Button size="small" type="link" onClick={() => void choose(e, true)}>
              设为主Key
            </Button>
          ) : null}
          {!e.isSecondary ? (
            <Button size="small" type="link" onClick={() => void choose(e, false)}>
              设为备用
            </Button>
          ) : null}
          <Popconfirm
            title="确定删除该API Key？"
            description="删除后相关AI功能将无法使用该Key"
            okText="确定"
            cancelText="取消"
            onConfirm={() => remove(e)}
          >
            <Button size="small" type="link" danger>
              删除
            </Button>
          </Popconfirm>
        </Space>
      ),
    },
  ];

  return (
    <PageContainer
      title="API 设置"
      description="配置AI模型API密钥，启用AI相关功能"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: 'API 设置' }]}
      extra={
        <Space>
          <Button icon={<ReloadOutlined />} disabled={loading} onClick={() => void load()}>
            刷新
          </Button>
          <Button type="primary" icon={<PlusOutlined />} onClick={() => setAdding(Date.now())}>
            添加API Key
          </Button>
        </Space>
      }
    >
      <div style={{ maxWidth: 960, margin: '0 auto' }}>
        <Row gutter={16} style={{ marginBottom: 16 }}>
          <Col xs={24} md={8}>
            <Card>
              <Statistic title="已配置 Key" value={figures.active} suffix={`/ ${figures.total}`} />
            </Card>
          </Col>
          <Col xs={24} md={8}>
            <Card>
              <Statistic title="累计调用次数" value={figures.usage} />
            </Card>
          </Col>
          <Col xs={24} md={8}>
            <Card>
              <Statistic
                title="AI功能状态"
                value={figures.ready ? '已就绪' : '未配置'}
                valueStyle={{ color: figures.ready ? palette.green : palette.textMuted }}
              />
            </Card>
          </Col>
        </Row>

        {infoOpen ? (
          <Alert
            type="info"
            showIcon
            closable
            onClose={() => setInfoOpen(false)}
            style={{ marginBottom: 16 }}
            message="配置说明"
            description={
              <>
                <p>配置至少一家服务商的API Key后，AI创作工厂的全部功能即可使用。三家服务商都配置效果最佳（智能剪辑需要火山方舟支持视频理解模型）。</p>
                <Row gutter={[12, 12]}>
                  {PROVIDERS.map((p) => (
                    <Col key={p.value} xs={24} md={8}>
                      <Card size="small" title={p.name}>
                        <div style={{ fontSize: 12 }}>{p.models}</div>
                        <div style={{ fontSize: 12, marginTop: 4 }}>{p.features}</div>
                        <div style={{ fontSize: 12, marginTop: 4 }}>
                          申请入口：
                          <a href={p.consoleUrl} target="_blank" rel="noopener noreferrer">
                            {p.consoleUrl}
                          </a>
                        </div>
                      </Card>
                    </Col>
                  ))}
                </Row>
              </>
            }
          />
        ) : null}

        <Card>
          <Table
            rowKey="id"
            columns={columns}
            dataSource={entries}
            loading={loading}
            pagination={false}
            locale={{ emptyText: '暂无API Key，点击「添加API Key」开始配置' }}
            scroll={{ x: true }}
          />
          <div style={{ marginTop: 16 }}>
            <div style={{ marginBottom: 8 }}>配置完成后，以下功能即可正常使用：</div>
            <Space wrap>
              {featureTags(figures.ready).map((f) => (
                <Tag key={f.label} color={f.ready ? 'green' : undefined} style={f.ready ? undefined : { color: palette.textMuted }} data-ready={f.ready ? 'yes' : 'no'}>
                  {`${f.ready ? '✓' : '○'} ${f.label}`}
                </Tag>
              ))}
            </Space>
          </div>
        </Card>
      </div>

      {adding ? (
        <AddKeyDialog
          key={adding}
          onClose={() => setAdding(0)}
          onDone={() => {
            setAdding(0);
            void load();
          }}
        />
      ) : null}
    </PageContainer>
  );
}
