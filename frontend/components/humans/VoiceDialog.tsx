'use client';

// Starting a voice clone.

import { Alert, Form, Input, Modal, Radio, Select } from 'antd';
import { digitalHumansApi, type VoiceInput } from '@/lib/endpoints/digitalHumans';
import { toast } from '@/lib/toast';
import MediaUploadField from './MediaUploadField';
import { useFormDialog } from '../useFormDialog';

export interface VoiceDialogProps {
  onClose: () => void;
  onSaved: () => void;
}

export default function VoiceDialog({ onClose, onSaved }: VoiceDialogProps) {
  const [form] = Form.useForm<VoiceInput>();
  const { saving, confirm } = useFormDialog(form, async (values) => {
    try {
      await digitalHumansApi.createVoice({ ...values, description: values.description ?? '' });
      toast.success('声音克隆创建成功，处理中...');
      form.resetFields();
      onSaved();
    } catch (err) {
      toast.error((err instanceof Error && err.message) || '创建失败');
    }
  });

  return (
    <Modal open title="创建声音克隆" onOk={confirm} onCancel={onClose} confirmLoading={saving} destroyOnClose>
      <Alert
        type="info"
        showIcon
        style={{ marginBottom: 16 }}
        message="请上传清晰的声音样本"
        description="建议上传30秒以上的人声音频，格式支持MP3、WAV，时长建议1-3分钟效果更佳。"
      />
      <Form form={form} layout="vertical" initialValues={{ gender: 'female', language: 'zh-CN' }}>
        <Form.Item name="name" label="声音名称" rules={[{ required: true, whitespace: true }]}>
          <Input placeholder="请输入声音名称，如：我的声音" maxLength={50} />
        </Form.Item>
        <Form.Item name="gender" label="性别">
          <Radio.Group>
            <Radio value="female">女性</Radio>
            <Radio value="male">男性</Radio>
          </Radio.Group>
        </Form.Item>
        <Form.Item name="language" label="语言">
          <Select
            options={[
              { value: 'zh-CN', label: '中文' },
              { value: 'en-US', label: '英文' },
            ]}
          />
        </Form.Item>
        <Form.Item name="audioUrl" label="声音样本">
          <MediaUploadField accept="audio/*,.mp3,.wav" buttonText="上传音频" />
        </Form.Item>
        <Form.Item name="description" label="描述">
          <Input.TextArea rows={2} placeholder="请输入声音描述（可选）" maxLength={500} />
        </Form.Item>
      </Form>
    </Modal>
  );
}
