'use client';

import type { ReactNode } from 'react';
import { Button, Card, Divider, Form, Input, Tabs } from 'antd';
import { LockOutlined, MobileOutlined, QqOutlined, SafetyOutlined, WechatOutlined } from '@ant-design/icons';
import { toast } from '@/lib/toast';

const demoOnly = () => toast.info('此页面仅作界面演示，请前往登录页使用密码登录');

/** A sign-in form of the preview: phone, then the second field, then the button; nothing is sent. */
function DemoForm({ second }: { second: ReactNode }) {
  return (
    <Form layout="vertical">
      <Form.Item>
        <Input prefix={<MobileOutlined />} placeholder="请输入手机号" />
      </Form.Item>
      <Form.Item>{second}</Form.Item>
      <Button type="primary" block onClick={demoOnly}>
        登 录
      </Button>
    </Form>
  );
}

// A layout study of the sign-in card; it talks to no server and is linked from nowhere.
export default function LoginSimplePage() {
  return (
    <main style={{ minHeight: '100vh', display: 'flex', alignItems: 'center', justifyContent: 'center', padding: 24 }}>
      <Card style={{ width: 400, maxWidth: '100%' }}>
        <div style={{ textAlign: 'center', marginBottom: 16 }}>
          {/* eslint-disable-next-line @next/next/no-img-element */}
          <img src="/logo.png" alt="LumoraAI" width={60} height={60} />
          <h1 style={{ margin: '8px 0 0', fontSize: 24 }}>LumoraAI</h1>
        </div>
        <Tabs
          centered
          items={[
            { key: 'password', label: '密码登录', children: <DemoForm second={<Input.Password prefix={<LockOutlined />} placeholder="请输入密码" />} /> },
            {
              key: 'code',
              label: '验证码登录',
              children: <DemoForm second={<Input prefix={<SafetyOutlined />} placeholder="请输入验证码" suffix={<a onClick={demoOnly}>获取验证码</a>} />} />,
            },
          ]}
        />
        <Divider plain>其他方式</Divider>
        <div style={{ display: 'flex', gap: 12 }}>
          <Button block icon={<WechatOutlined />} onClick={demoOnly}>微信登录</Button>
          <Button block icon={<QqOutlined />} onClick={demoOnly}>QQ登录</Button>
        </div>
      </Card>
    </main>
  );
}
