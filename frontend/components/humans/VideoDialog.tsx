'use client';

// Starting a video clone.

import { Alert, Form, Input, Modal } from 'antd';
import { digitalHumansApi } from '@/lib/endpoints/digitalHumans';
import { VIDEO_TYPE_OPTIONS, videoRequest, type DigitalHuman } from '@/lib/humans/labels';
import { toast } from '@/lib/toast';
import MediaUploadField from './MediaUploadField';
import { useFormDialog } from '../useFormDialog';
import * as palette from '@/lib/palette';
import FormSelect from '@/components/FormSelect';

interface VideoValues {
  name: string;
  type: string;
  sourceImageUrl?: string;
  sourceVideoUrl?: string;
  description?: string;
}

export interface VideoDialogProps {
  /** The digital human the video is made from, when opened with "生成视频". */
  human: DigitalHuman | null;
  onClose: () => void;
  onSaved: () => void;
}

export default function VideoDialog({ human, onClose, onSaved }: VideoDialogProps) {
  const [form] = Form.useForm<VideoValues>();
  const type = Form.useWatch('type', form) ?? 'digital_human';

  const { saving, confirm } = useFormDialog(form, async (values) => {
    try {
      await digitalHumansApi.createVideo(videoRequest(values, human?.id));
      toast.success('视频克隆任务已创建，处理中...');
      form.resetFields();
      onSaved();
    } catch (err) {
      toast.error((err instanceof Error && err.message) || '创建失败');
    }
  });

  return (
    <Modal
      open
      width={700}
      title="创建视频克隆"
      onOk={confirm}
      onCancel={onClose}
      confirmLoading={saving}
      destroyOnClose
    >
      <Alert
        type="info"
        showIcon
        style={{ marginBottom: 16 }}
        message="视频克隆说明"
        description="根据选择的类型，上传相应的源素材。处理时间取决于视频长度和服务器负载，通常需要3-10分钟。"
      />
      <Form
        form={form}
        layout="vertical"
        initialValues={{ type: 'digital_human' }}
      >
        <Form.Item name="name" label="视频名称" rules={[{ required: true, message: '请输入视频名称', whitespace: true }]}>
          <Input placeholder="请输入视频名称" maxLength={50} />
        </Form.Item>
        <Form.Item name="type" label="克隆类型" rules={[{ required: true }]}>
          <FormSelect
            options={VIDEO_TYPE_OPTIONS.map((o) => ({
              value: o.value,
              label: (
                <span>
                  {o.label} <span style={{ color: palette.textMuted }}>- {o.description}</span>
                </span>
              ),
            }))}
          />
        </Form.Item>
        {type === 'talking_photo' ? (
          <Form.Item name="sourceImageUrl" label="源图片" rules={[{ required: true }]}>
            <MediaUploadField accept="image/*" buttonText="上传图片" />
          </Form.Item>
        ) : null}
        {type === 'lip_sync' ? (
          <Form.Item name="sourceVideoUrl" label="源视频" rules={[{ required: true }]}>
            <MediaUploadField accept="video/*" buttonText="上传视频" />
          </Form.Item>
        ) : null}
        <Form.Item name="description" label="描述">
          <Input.TextArea rows={2} placeholder="请输入视频描述（可选）" maxLength={500} />
        </Form.Item>
      </Form>
    </Modal>
  );
}
