'use client';

import { useEffect, useState } from 'react';
import Link from 'next/link';
import { useRouter } from 'next/navigation';
import { Alert, Button, Card, Form, Input, Typography } from 'antd';
import { passwordResetApi } from '@/lib/endpoints/auth';
import { PHONE_PATTERN } from '@/lib/roles';
import { toast } from '@/lib/toast';

// fetchApi resolves only for a successful envelope and hands back its payload,
// so "resolved" is the success test; a payload that carries a message is shown.
function payloadMessage(payload: unknown): string {
  if (payload && typeof payload === 'object' && typeof (payload as { message?: unknown }).message === 'string') {
    return (payload as { message: string }).message;
  }
  return '';
}

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : '';
}

interface ResetValues {
  code: string;
  newPassword: string;
  confirmPassword: string;
}

export default function ForgotPasswordPage() {
  const router = useRouter();
  const [step, setStep] = useState<1 | 2>(1);
  const [phone, setPhone] = useState('');
  const [busy, setBusy] = useState(false);
  // Where the code goes; unknown (no notice) until the platform answers.
  const [notice, setNotice] = useState('');

  useEffect(() => {
    let alive = true;
    passwordResetApi.delivery().then(
      (d) => {
        if (alive && !d.sms && d.notice) setNotice(d.notice);
      },
      () => undefined,
    );
    return () => {
      alive = false;
    };
  }, []);

  const where = notice ? <Alert type="info" showIcon message={notice} style={{ marginBottom: 16 }} /> : null;

  const sendCode = async ({ phone: value }: { phone: string }) => {
    setBusy(true);
    try {
      const payload = await passwordResetApi.sendCode(value);
      toast.success(payloadMessage(payload) || '验证码已生成');
      setPhone(value);
      setStep(2);
    } catch (error) {
      toast.error(errorText(error) || '发送失败');
    } finally {
      setBusy(false);
    }
  };

  const reset = async (values: ResetValues) => {
    if (values.newPassword !== values.confirmPassword) {
      toast.error('两次密码输入不一致');
      return;
    }
    setBusy(true);
    try {
      const payload = await passwordResetApi.reset(phone, values.code, values.newPassword);
      toast.success(payloadMessage(payload) || '密码重置成功');
      setTimeout(() => router.push('/login'), 1500);
    } catch (error) {
      toast.error(errorText(error) || '重置失败');
    } finally {
      setBusy(false);
    }
  };

  return (
    <main style={{ minHeight: '100vh', display: 'flex', alignItems: 'center', justifyContent: 'center', padding: 24 }}>
      <Card style={{ width: 420, maxWidth: '100%' }}>
        {step === 1 ? (
          <>
            <Typography.Title level={1} style={{ marginTop: 0, fontSize: 24 }}>找回密码</Typography.Title>
            <Typography.Paragraph type="secondary">输入注册时的手机号</Typography.Paragraph>
            {where}
            <Form layout="vertical" onFinish={sendCode} initialValues={{ phone }} name="reset-step-1">
              <Form.Item
                label="手机号"
                name="phone"
                rules={[
                  { required: true, message: '请输入手机号' },
                  { pattern: PHONE_PATTERN, message: '请输入正确的手机号' },
                ]}
              >
                <Input placeholder="请输入手机号" maxLength={11} />
              </Form.Item>
              <Button type="primary" htmlType="submit" block loading={busy}>
                发送验证码
              </Button>
            </Form>
            <div style={{ textAlign: 'center', marginTop: 16 }}>
              <Link href="/login">返回登录</Link>
            </div>
          </>
        ) : (
          <>
            <Typography.Title level={1} style={{ marginTop: 0, fontSize: 24 }}>设置新密码</Typography.Title>
            <Typography.Paragraph type="secondary">输入新密码</Typography.Paragraph>
            {where}
            <Form<ResetValues> layout="vertical" onFinish={reset} name="reset-step-2">
              <Form.Item label="手机号">
                <Input value={phone} readOnly />
              </Form.Item>
              <Form.Item label="验证码" name="code" rules={[{ required: true, message: '请输入验证码' }]}>
                <Input placeholder="请输入验证码" maxLength={6} />
              </Form.Item>
              <Form.Item
                label="新密码"
                name="newPassword"
                rules={[
                  { required: true, message: '请输入新密码' },
                  { min: 6, message: '密码至少6位' },
                ]}
              >
                <Input.Password placeholder="请输入新密码" />
              </Form.Item>
              <Form.Item
                label="确认密码"
                name="confirmPassword"
                dependencies={['newPassword']}
                rules={[
                  { required: true, message: '请确认密码' },
                  ({ getFieldValue }) => ({
                    validator: (_, value) =>
                      !value || value === getFieldValue('newPassword') ? Promise.resolve() : Promise.reject(new Error('两次密码输入不一致')),
                  }),
                ]}
              >
                <Input.Password placeholder="请再次输入新密码" />
              </Form.Item>
              <Button type="primary" htmlType="submit" block loading={busy}>
                重置密码
              </Button>
            </Form>
            <div style={{ textAlign: 'center', marginTop: 16 }}>
              <Typography.Link onClick={() => setStep(1)}>返回上一步</Typography.Link>
            </div>
          </>
        )}
      </Card>
    </main>
  );
}
