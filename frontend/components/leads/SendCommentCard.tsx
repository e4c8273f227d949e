'use client';

// Sending one comment by hand ("发送跟评").

import { useState } from 'react';
import { Alert, Button, Card, Form, Input, Select, Space } from 'antd';
import { EyeOutlined, SendOutlined } from '@ant-design/icons';
import { commentDeliveryApi, type Preview } from '@/lib/endpoints/commentDelivery';
import type { Id } from '@/lib/endpoints/page';
import type { SocialAccount } from '@/lib/endpoints/socialAccounts';
import { ApiError } from '@/lib/fetchApi';
import { errorText } from '@/lib/errors';
import { refusalInFailure, SHORT_VIDEO_PLATFORMS, sendNotices, type Notice } from '@/lib/leads/rules';
import * as palette from '@/lib/palette';
import { toast } from '@/lib/toast';
import FormSelect from '@/components/FormSelect';

interface Values {
  platform?: string;
  accountId?: Id;
  targetUrl?: string;
  topic?: string;
}

interface Props {
  accounts: SocialAccount[];
  onPlatform: (platform: string | undefined) => void;
  /** After a send: records from page 1, the quota and the risk. */
  onSent: () => void;
}

const show = (n: Notice) => (n.kind === 'success' ? toast.success(n.text) : n.kind === 'warning' ? toast.warning(n.text) : toast.info(n.text));

const refusalOf = (e: unknown) => (e instanceof ApiError ? refusalInFailure(e) : null);

export default function SendCommentCard({ accounts, onPlatform, onSent }: Props) {
  const [form] = Form.useForm<Values>();
  const platform = Form.useWatch('platform', form);
  const [preview, setPreview] = useState<Preview | null>(null);
  const [previewing, setPreviewing] = useState(false);
  const [sending, setSending] = useState(false);
  const choices = accounts.filter((a) => a.platform === platform && a.status === 'active');

  const doPreview = async () => {
    const { platform: p, topic } = form.getFieldsValue();
    if (!p) {
      toast.warning('请先选择平台');
      return;
    }
    setPreviewing(true);
    try {
      setPreview(await commentDeliveryApi.preview(p, topic || undefined));
    } catch (e) {
      toast.error(errorText(e, '生成话术失败'));
    } finally {
      setPreviewing(false);
    }
  };

  const doSend = async () => {
    let v: Values;
    try {
      v = await form.validateFields();
    } catch {
      return;
    }
    setSending(true);
    try {
      let answer;
      try {
        answer = await commentDeliveryApi.send({
          platform: v.platform!,
          targetUrl: v.targetUrl!.trim(),
          topic: v.topic || undefined,
          accountId: v.accountId,
        });
      } catch (e) {
        answer = refusalOf(e);
        if (!answer) throw e;
      }
      const { sent, notices } = sendNotices(answer);
      notices.forEach(show);
      if (sent) {
        setPreview(null);
        form.setFieldValue('accountId', undefined);
        onSent();
      }
    } catch (e) {
      toast.error(errorText(e, '发送失败'));
    } finally {
      setSending(false);
    }
  };

  return (
    <Card title="发送智能跟评">
      <Form
        form={form}
        layout="vertical"
        onValuesChange={(changed: Values) => {
          if ('platform' in changed) {
            form.setFieldValue('accountId', undefined);
            setPreview(null);
            onPlatform(changed.platform);
          }
        }}
      >
        <Form.Item name="platform" label="目标平台" rules={[{ required: true, message: '请选择平台' }]}>
          <FormSelect placeholder="请选择平台" options={SHORT_VIDEO_PLATFORMS.map((p) => ({ value: p.value, label: p.label }))} />
        </Form.Item>
        <Form.Item name="accountId" label="发送账号">
          <Select
            allowClear
            placeholder={
              platform && choices.length === 0 ? '该平台暂无已授权账号，请先到「平台账号授权」页完成授权' : '默认自动选择（也可指定）'
            }
            notFoundContent="暂无已授权账号"
            options={choices.map((a) => ({ value: a.id, label: `${a.platformName ?? ''} · ${a.accountName || '未命名'}` }))}
          />
        </Form.Item>
        <Form.Item
          name="targetUrl"
          label="目标链接"
          extra="视频 / 笔记 / 文章的链接地址"
          rules={[{ required: true, whitespace: true, message: '请输入目标链接' }]}
        >
          <Input placeholder="https://" />
        </Form.Item>
        <Form.Item name="topic" label="主题词（可选）">
          <Input maxLength={30} placeholder="如：AI 工具测评、职场干货" />
        </Form.Item>
        <Space>
          <Button icon={<EyeOutlined />} loading={previewing} onClick={() => void doPreview()}>
            预览话术
          </Button>
          <Button type="primary" icon={<SendOutlined />} loading={sending} onClick={() => void doSend()}>
            发送跟评
          </Button>
        </Space>
      </Form>
      {preview ? (
        <div data-testid="preview" style={{ marginTop: 16, padding: 12, background: palette.lavender, borderRadius: 8 }}>
          <div style={{ fontWeight: 600, marginBottom: 6 }}>话术预览</div>
          <div style={{ whiteSpace: 'pre-wrap' }}>{preview.script || '（无内容）'}</div>
          {preview.violations && preview.violations.length > 0 ? (
            <Alert
              style={{ marginTop: 8 }}
              type="warning"
              showIcon
              message={`已过滤违禁内容 ${preview.violations.length} 处`}
              description={preview.violations.join('、')}
            />
          ) : null}
          {preview.deduped ? <Alert style={{ marginTop: 8 }} type="info" showIcon message="已启用近 7 天话术去重" /> : null}
        </div>
      ) : null}
    </Card>
  );
}
