'use client';

// The frame of the public pages: header, navigation and footer.

import type { ReactNode } from 'react';
import Link from 'next/link';
import { usePathname, useRouter } from 'next/navigation';
import { Button, Col, Dropdown, Layout, Menu, Row } from 'antd';
import { DownOutlined, StarFilled } from '@ant-design/icons';
import { normalizePath } from '@/lib/routes';
import { CONTACT_LINES, OWNERSHIP_NOTICE } from '@/lib/site';
import * as palette from '@/lib/palette';

const { Header, Content, Footer } = Layout;

const NAV = [
  { key: '/', label: '首页' },
  { key: '/features', label: '功能介绍' },
  { key: '/pricing', label: '价格方案' },
  { key: '/about', label: '关于我们' },
  { key: '/help', label: '帮助中心' },
];

const FOOTER_COLUMNS = [
  {
    title: '产品功能',
    links: [
      { label: '矩阵管理', href: '/features#matrix' },
      { label: 'AI内容生成', href: '/features#ai-content' },
      { label: '智能招聘', href: '/features#recruitment' },
      { label: '智能获客', href: '/features#acquisition' },
    ],
  },
  {
    title: '帮助支持',
    links: [
      { label: '使用文档', href: '/help' },
      { label: '常见问题', href: '/help#faq' },
      { label: '联系我们', href: '/help#contact' },
    ],
  },
  {
    title: '关于我们',
    links: [
      { label: '公司介绍', href: '/about' },
      { label: '团队成员', href: '/about#team' },
      { label: '联系方式', href: '/about#contact' },
    ],
  },
  {
    title: '法律条款',
    links: [
      { label: '隐私政策', href: '/privacy' },
      { label: '服务条款', href: '/terms' },
    ],
  },
];

export default function MarketingLayout({ children }: { children: ReactNode }) {
  const pathname = normalizePath(usePathname() ?? '/');
  const router = useRouter();
  return (
    <Layout style={{ minHeight: '100vh', background: palette.layout }}>
      <Header style={{ display: 'flex', alignItems: 'center', gap: 24, background: palette.white, borderBottom: `1px solid ${palette.borderSoft}`, padding: '0 32px', height: 64 }}>
        <Link href="/" style={{ display: 'flex', alignItems: 'center', gap: 8, color: palette.text, fontWeight: 600, fontSize: 18 }}>
          <span style={{ width: 30, height: 30, borderRadius: 8, background: palette.primary, color: palette.white, display: 'inline-flex', alignItems: 'center', justifyContent: 'center' }}>
            <StarFilled />
          </span>
          Lumora AI
        </Link>
        <Menu
          mode="horizontal"
          selectedKeys={[pathname]}
          items={NAV}
          onClick={({ key }) => router.push(key)}
          style={{ flex: 1, borderBottom: 0, background: 'transparent' }}
        />
        <Dropdown menu={{ items: [{ key: 'login', label: '登录' }], onClick: () => router.push('/login') }}>
          <Button type="primary">
            开始使用 <DownOutlined />
          </Button>
        </Dropdown>
      </Header>
      <Content style={{ padding: '32px 24px', maxWidth: 960, width: '100%', margin: '0 auto' }}>{children}</Content>
      <Footer style={{ background: palette.sider, color: palette.onDarkStrong, padding: '40px 48px 24px' }}>
        <Row gutter={[32, 24]}>
          {FOOTER_COLUMNS.map((col) => (
            <Col key={col.title} xs={12} md={5}>
              <div style={{ color: palette.white, fontWeight: 600, marginBottom: 12 }}>{col.title}</div>
              {col.links.map((l) => (
                <div key={l.href} style={{ marginBottom: 8 }}>
                  <Link href={l.href} style={{ color: palette.onDarkStrong }}>
                    {l.label}
                  </Link>
                </div>
              ))}
            </Col>
          ))}
          <Col xs={24} md={4}>
            <div style={{ color: palette.white, fontWeight: 600, marginBottom: 12 }}>联系我们</div>
            {CONTACT_LINES.map((c) => (
              <div key={c.label} style={{ marginBottom: 8, fontSize: 13 }}>
                {c.label}：{c.value}
              </div>
            ))}
          </Col>
        </Row>
        <div style={{ borderTop: `1px solid ${palette.onDarkFaint}`, marginTop: 24, paddingTop: 16, textAlign: 'center', fontSize: 12 }}>
          {OWNERSHIP_NOTICE}
        </div>
      </Footer>
    </Layout>
  );
}
