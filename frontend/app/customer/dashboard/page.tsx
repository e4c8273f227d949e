'use client';

import { useCallback, useEffect, useState, type ReactNode } from 'react';
import dynamic from 'next/dynamic';
import { useRouter } from 'next/navigation';
import dayjs from 'dayjs';
import { Button, Card, Col, Empty, Row, Segmented, Skeleton, Tag, Tooltip, Typography } from 'antd';
import {
  ArrowUpOutlined,
  CustomerServiceOutlined,
  FileImageOutlined,
  ReloadOutlined,
  RobotOutlined,
  ShareAltOutlined,
  TeamOutlined,
  ThunderboltOutlined,
} from '@ant-design/icons';
import { dashboardApi } from '@/lib/endpoints/workspace';
import {
  activityTag,
  emptySummary,
  normaliseSummary,
  showWelcome,
  tokenFigures,
  trendWindow,
  type CustomerSummary,
  type TokenFigures,
} from '@/lib/workspace/dashboard';
import { groupedNumber, shortNumber } from '@/lib/workspace/format';
import * as palette from '@/lib/palette';

// The chart library is the largest part of this page; it arrives while the figures load.
const loadTrendChart = () => import('@/components/workspace/TrendChart');
const TrendChart = dynamic(loadTrendChart, {
  ssr: false,
  loading: () => <div style={{ height: 300 }} />,
});

const COLORS = {
  primary: palette.primary,
  success: palette.green,
  warning: palette.gold,
  purple: palette.purple,
  cyan: palette.cyan,
  gold: palette.orange,
};

interface Counter {
  label: string;
  value: number;
  second: ReactNode;
  href: string;
  color: string;
  icon: ReactNode;
}

function rising(text: string) {
  return (
    <span style={{ color: COLORS.success }}>
      <ArrowUpOutlined />
      {text}
    </span>
  );
}

function counters(s: CustomerSummary): Counter[] {
  const { materials, aiUsage, pendingTickets, leads, shares, candidates } = s.kpi;
  return [
    {
      label: '素材总数',
      value: materials.total,
      second: materials.weekNew > 0 ? rising(` 本周新增 ${materials.weekNew}`) : '点击查看内容中心',
      href: '/customer/materials',
      color: COLORS.primary,
      icon: <FileImageOutlined />,
    },
    {
      label: 'AI 创作次数',
      value: aiUsage.total,
      second: aiUsage.weekTokens > 0 ? `本周消耗 ${shortNumber(aiUsage.weekTokens)} tokens` : '点击进入 AI 创作工厂',
      href: '/customer/ai-factory',
      color: COLORS.purple,
      icon: <RobotOutlined />,
    },
    {
      label: '待处理工单',
      value: pendingTickets,
      second: pendingTickets > 0 ? '点击处理' : '一切正常',
      href: '/customer/tickets',
      color: COLORS.gold,
      icon: <CustomerServiceOutlined />,
    },
    {
      label: '获客线索',
      value: leads.total,
      second: (
        <>
          {leads.weekNew > 0 ? rising(` 本周新增 ${leads.weekNew} `) : null}
          {leads.converted > 0 ? `已转化 ${leads.converted}` : '点击进入智能获客'}
        </>
      ),
      href: '/customer/acquisition/board',
      color: COLORS.success,
      icon: <ThunderboltOutlined />,
    },
    {
      label: '推荐分享',
      value: shares.total,
      second:
        shares.scans > 0
          ? `扫码 ${shares.scans} 次${shares.conversions > 0 ? ` · 转化 ${shares.conversions}` : ''}`
          : '点击进入推荐分享',
      href: '/customer/share/board',
      color: COLORS.cyan,
      icon: <ShareAltOutlined />,
    },
    {
      label: '招聘候选人',
      value: candidates.total,
      second:
        candidates.weekNew > 0
          ? rising(` 本周新增 ${candidates.weekNew}${candidates.hired > 0 ? ` · 已录用 ${candidates.hired}` : ''}`)
          : '点击进入智能招聘',
      href: '/customer/recruitment',
      color: COLORS.warning,
      icon: <TeamOutlined />,
    },
  ];
}

// The lead and sharing cards open their areas' boards: those areas have no landing page of their own.
const WELCOME_CARDS = [
  { title: 'AI 创作工厂', text: '一键生成爆款内容', href: '/customer/ai-factory', color: COLORS.primary },
  { title: '智能招聘', text: '职位发布 · 自动猎头', href: '/customer/recruitment', color: COLORS.warning },
  { title: '智能获客', text: '潜客发现 · 评论获客', href: '/customer/acquisition/board', color: COLORS.success },
  { title: '推荐分享', text: '分享裂变 · 推广获益', href: '/customer/share/board', color: COLORS.cyan },
];

const ADVANCED = [
  { label: '自动招聘', href: '/customer/recruitment/auto' },
  { label: '评论获客', href: '/customer/acquisition/comment' },
  { label: '候选人库', href: '/customer/recruitment/candidates' },
  { label: '招聘平台', href: '/customer/recruitment/platforms' },
  { label: '平台授权', href: '/customer/acquisition/accounts' },
];

export default function CustomerDashboardPage() {
  const router = useRouter();
  const [loading, setLoading] = useState(true);
  const [summary, setSummary] = useState<CustomerSummary>(() => emptySummary());
  const [tokens, setTokens] = useState<TokenFigures | null>(null);
  const [span, setSpan] = useState<7 | 30>(7);

  const load = useCallback(async () => {
    setLoading(true);
    const [s, stats, daily] = await Promise.allSettled([
      dashboardApi.summary(),
      dashboardApi.tokenStats(),
      dashboardApi.tokenDaily(),
    ]);
    setSummary(normaliseSummary(s.status === 'fulfilled' ? s.value : null));
    setTokens(
      stats.status === 'fulfilled' ? tokenFigures(stats.value, daily.status === 'fulfilled' ? daily.value : []) : null,
    );
    setLoading(false);
  }, []);

  useEffect(() => {
    void loadTrendChart();
    void load();
  }, [load]);

  const skeleton = <Skeleton active title={false} paragraph={{ rows: 3 }} />;
  const trend = trendWindow(summary.trend, span);

  return (
    <div style={{ background: palette.panelBlueGrey, margin: -24, padding: 24, minHeight: '100%' }}>
      <div style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'flex-start', marginBottom: 20 }}>
        <div>
          <Typography.Title level={1} style={{ fontSize: 24, margin: 0 }}>
            {`数据总览 · ${dayjs().format('YYYY年M月D日 dddd')}`}
          </Typography.Title>
          <Typography.Text type="secondary">
            这里是您的工作台首页，集中查看素材、创作、客户、Token 消耗等核心数据
          </Typography.Text>
        </div>
        <Tooltip title="刷新数据">
          <Button icon={<ReloadOutlined />} onClick={() => void load()} loading={loading}>
            刷新
          </Button>
        </Tooltip>
      </div>

      {showWelcome(summary, loading) ? (
        <Card style={{ marginBottom: 16 }} data-testid="welcome-card">
          <Typography.Title level={4} style={{ marginTop: 0 }}>
            👋 欢迎使用Lumora AI
          </Typography.Title>
          <Typography.Paragraph type="secondary">
            四大功能模块，覆盖内容创作、智能招聘、智能获客与裂变增长，高级配置均可在电脑端完成：
          </Typography.Paragraph>
          <Row gutter={[16, 16]}>
            {WELCOME_CARDS.map((c) => (
              <Col xs={24} sm={12} lg={6} key={c.title}>
                <Card hoverable size="small" onClick={() => router.push(c.href)} style={{ borderTop: `3px solid ${c.color}` }}>
                  <div style={{ fontWeight: 600 }}>{c.title}</div>
                  <div style={{ color: palette.textSecondary, fontSize: 12 }}>{c.text}</div>
                </Card>
              </Col>
            ))}
          </Row>
        </Card>
      ) : null}

      <Row gutter={[16, 16]}>
        {counters(summary).map((c) => (
          <Col xs={24} sm={12} xl={8} xxl={4} key={c.label}>
            <Card hoverable onClick={() => router.push(c.href)} data-testid={`counter-${c.label}`}>
              {loading ? (
                skeleton
              ) : (
                <>
                  <div style={{ display: 'flex', justifyContent: 'space-between', color: palette.textSecondary }}>
                    <span>{c.label}</span>
                    <span style={{ color: c.color, fontSize: 18 }}>{c.icon}</span>
                  </div>
                  <div style={{ fontSize: 28, fontWeight: 600, color: c.color, margin: '6px 0' }}>{groupedNumber(c.value)}</div>
                  <div style={{ fontSize: 12, color: palette.textSecondary }}>{c.second}</div>
                </>
              )}
            </Card>
          </Col>
        ))}
      </Row>

      <Row gutter={[16, 16]} style={{ marginTop: 16 }}>
        <Col xs={24} lg={10}>
          <Card
            title="我的 Token 消耗"
            extra={tokens ? <Tag color="purple">实时统计</Tag> : <Typography.Text type="secondary">暂无数据</Typography.Text>}
            style={{ height: '100%' }}
          >
            {loading ? (
              skeleton
            ) : tokens ? (
              <div data-testid="token-figures">
                <Row gutter={16}>
                  {[
                    ['总消耗', tokens.total],
                    ['本月消耗', tokens.month],
                    ['今日消耗', tokens.today],
                  ].map(([label, value]) => (
                    <Col span={8} key={label as string}>
                      <div style={{ color: palette.textSecondary, fontSize: 12 }}>{label}</div>
                      <div style={{ fontSize: 20, fontWeight: 600 }}>
                        {shortNumber(value as number)} <span style={{ fontSize: 12, fontWeight: 400 }}>tokens</span>
                      </div>
                    </Col>
                  ))}
                </Row>
                <div style={{ marginTop: 16 }}>
                  <div style={{ color: palette.textSecondary, fontSize: 12, marginBottom: 4 }}>主要功能</div>
                  {tokens.byProvider.length === 0
                    ? '暂无'
                    : tokens.byProvider.slice(0, 2).map((p, i) => (
                        <div key={i} style={{ display: 'flex', justifyContent: 'space-between' }}>
                          <span>{p.providerName || '服务商'}</span>
                          <span>
                            {shortNumber(p.totalTokens)}
                            {` (${p.callCount}次)`}
                          </span>
                        </div>
                      ))}
                </div>
              </div>
            ) : (
              <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="开始使用 AI 创作工厂后，将在这里显示您的 Token 消耗">
                <Button type="primary" onClick={() => router.push('/customer/ai-factory')}>
                  立即体验
                </Button>
              </Empty>
            )}
          </Card>
        </Col>
        <Col xs={24} lg={14}>
          <Card
            title="素材增长趋势"
            extra={
              <Segmented
                size="small"
                value={span}
                onChange={(v) => setSpan(v as 7 | 30)}
                options={[
                  { label: '7天', value: 7 },
                  { label: '30天', value: 30 },
                ]}
              />
            }
          >
            {loading ? (
              skeleton
            ) : trend.length === 0 ? (
              <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="暂无趋势数据，开始创作素材后将显示" />
            ) : (
              <TrendChart points={trend} />
            )}
          </Card>
        </Col>
      </Row>

      <Row gutter={[16, 16]} style={{ marginTop: 16 }}>
        <Col xs={24} lg={12}>
          <Card title="今日活动" style={{ height: '100%' }}>
            {loading ? (
              skeleton
            ) : summary.recentActivities.length === 0 ? (
              <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="今日暂无活动" />
            ) : (
              <div style={{ maxHeight: 300, overflowY: 'auto' }}>
                {summary.recentActivities.slice(0, 10).map((a, i) => {
                  const tag = activityTag(a.type);
                  return (
                    <div key={i} style={{ display: 'flex', gap: 8, alignItems: 'center', padding: '6px 0' }}>
                      <Tag color={tag.color}>{tag.label}</Tag>
                      <span style={{ flex: 1 }}>{a.content}</span>
                      <span style={{ color: palette.textSecondary, fontSize: 12 }}>{a.time}</span>
                    </div>
                  );
                })}
              </div>
            )}
          </Card>
        </Col>
        <Col xs={24} lg={12}>
          <Card title="高级功能入口" style={{ height: '100%' }}>
            <Typography.Paragraph type="secondary">
              自动招聘、评论获客、平台授权等高级配置均在电脑端完成，手机端仅支持查看和日常操作
            </Typography.Paragraph>
            <div style={{ display: 'flex', flexWrap: 'wrap', gap: 8 }}>
              {ADVANCED.map((a) => (
                <Button key={a.label} onClick={() => router.push(a.href)}>
                  {a.label}
                </Button>
              ))}
            </div>
          </Card>
        </Col>
      </Row>

      <div style={{ textAlign: 'center', color: palette.textSecondary, fontSize: 12, marginTop: 24 }}>
        {`数据更新于 ${dayjs(summary.generatedAt).format('YYYY-MM-DD HH:mm:ss')}`}
      </div>
    </div>
  );
}
