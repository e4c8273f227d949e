'use client';

// The help centre's contact lines and message form.

import { useState } from 'react';
import { useRouter } from 'next/navigation';
import { Button, Card, Form, Input } from 'antd';
import { useAuth } from '@/components/AuthProvider';
import { ticketsApi } from '@/lib/endpoints/tickets';
import { CONTACT_LINES } from '@/lib/site';
import { toast } from '@/lib/toast';

interface ContactValues {
  title: string;
  content: string;
}

/** The help centre's contact lines and its message form; a message becomes a ticket of the signed-in user. */
export default function HelpContact() {
  const router = useRouter();
  const { user } = useAuth();
  const [sending, setSending] = useState(false);
  const [contactForm] = Form.useForm<ContactValues>();

  const submitContact = async (values: ContactValues) => {
    if (!user) {
      toast.info('请先登录，留言将以工单形式提交，便于我们跟进回复');
      router.push('/login');
      return;
    }
    setSending(true);
    try {
      await ticketsApi.create({ title: values.title, content: values.content, category: 'other', priority: 'medium' });
      toast.success('留言已提交，可在“我的工单”中查看进度');
      contactForm.resetFields();
    } catch (error) {
      toast.error((error instanceof Error && error.message) || '提交失败');
    } finally {
      setSending(false);
    }
  };

  return (
    <Card id="contact" title="联系我们" style={{ marginTop: 24 }}>
      {CONTACT_LINES.map((c) => (
        <p key={c.label} style={{ margin: '4px 0' }}>
          <strong>{c.label}：</strong>
          {c.value}
        </p>
      ))}
      <Form<ContactValues> form={contactForm} layout="vertical" onFinish={submitContact} style={{ marginTop: 12 }} name="help-contact">
        <Form.Item label="主题" name="title" rules={[{ required: true, message: '请输入主题' }]}>
          <Input placeholder="简要描述您的问题" maxLength={60} />
        </Form.Item>
        <Form.Item label="详细描述" name="content" rules={[{ required: true, message: '请输入详细描述' }]}>
          <Input.TextArea rows={4} maxLength={1000} showCount />
        </Form.Item>
        <Button type="primary" htmlType="submit" loading={sending}>
          提交留言
        </Button>
      </Form>
    </Card>
  );
}
