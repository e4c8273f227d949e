// Making a forwarding code.

import { Button, Form, Input, Modal } from 'antd';
import { useFormDialog } from '@/components/useFormDialog';
import { shareApi } from '@/lib/endpoints/share';
import { errorText } from '@/lib/errors';
import * as palette from '@/lib/palette';
import { PLATFORMS, linkPlaceholder, newCodeBody, shareLinkIn, type NewCodeValues } from '@/lib/share/rules';
import { toast } from '@/lib/toast';
import { vocabOptions } from '@/lib/vocabulary';
import FormSelect from '@/components/FormSelect';

interface Props {
  open: boolean;
  onClose: () => void;
  onCreated: () => void;
}

const INITIAL: Partial<NewCodeValues> = { platform: 'douyin' };

export default function NewCodeDialog({ open, onClose, onCreated }: Props) {
  const [form] = Form.useForm<NewCodeValues>();
  const platform = Form.useWatch('platform', form) ?? 'douyin';
  const pasted = (Form.useWatch('videoUrl', form) as string | undefined) ?? '';
  // The platforms' share buttons copy a sentence around the link; the dialog shows which address is used.
  const taken = pasted.trim() ? shareLinkIn(pasted) : null;
  const { saving, confirm } = useFormDialog(form, async (values) => {
    try {
      await shareApi.createCode(newCodeBody(values));
      toast.success('转发二维码创建成功');
      onClose();
      form.resetFields();
      onCreated();
    } catch (e) {
      toast.error(errorText(e, '创建失败'));
    }
  });

  return (
    <Modal
      open={open}
      title="创建转发二维码"
      width={560}
      onCancel={onClose}
      footer={[
        <Button key="cancel" onClick={onClose}>
          取消
        </Button>,
        <Button key="ok" type="primary" loading={saving} onClick={() => void confirm()}>
          创建
        </Button>,
      ]}
    >
      <Form<NewCodeValues> form={form} layout="vertical" name="new-share-code" initialValues={INITIAL}>
        <Form.Item label="视频标题" name="title" rules={[{ required: true, whitespace: true, message: '请输入视频标题' }]}>
          <Input placeholder="例：产品介绍视频-抖音版" maxLength={100} />
        </Form.Item>
        <Form.Item label="内容平台" name="platform" rules={[{ required: true, message: '请选择平台' }]}>
          <FormSelect options={vocabOptions(PLATFORMS)} />
        </Form.Item>
        <Form.Item
          label="平台转发链接"
          name="videoUrl"
          rules={[{ required: true, whitespace: true, message: '请粘贴平台的分享/转发链接' }]}
          extra={
            pasted.trim() ? (
              taken ? (
                <span data-testid="taken-link" style={{ wordBreak: 'break-all' }}>
                  将使用链接：<span style={{ color: palette.primary }}>{taken}</span>
                </span>
              ) : (
                <span style={{ color: palette.red }}>未找到以 http:// 或 https:// 开头的链接</span>
              )
            ) : (
              '可直接粘贴平台分享按钮复制的整段文字，系统会取出其中的链接'
            )
          }
        >
          <Input.TextArea rows={3} placeholder={linkPlaceholder(platform)} />
        </Form.Item>
      </Form>
    </Modal>
  );
}
