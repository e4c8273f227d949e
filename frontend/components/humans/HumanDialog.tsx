'use client';

// The digital human editor.

import { Form, Input, Modal, Radio, Select } from 'antd';
import { ManOutlined, WomanOutlined } from '@ant-design/icons';
import { digitalHumansApi, type HumanInput } from '@/lib/endpoints/digitalHumans';
import { STYLE_OPTIONS, VOICE_OPTIONS, type DigitalHuman } from '@/lib/humans/labels';
import { toast } from '@/lib/toast';
import { useFormDialog } from '../useFormDialog';
import * as palette from '@/lib/palette';

const DEFAULTS: HumanInput = { name: '', gender: 'female', style: 'friendly', voice: 'female_warm', description: '' };

export interface HumanDialogProps {
  /** The human being edited; nothing for a new one. */
  human: DigitalHuman | null;
  onClose: () => void;
  onSaved: () => void;
}

// Mounted afresh for every opening, so a new human never inherits the last edit.
export default function HumanDialog({ human, onClose, onSaved }: HumanDialogProps) {
  const [form] = Form.useForm<HumanInput>();
  const initial: HumanInput = human
    ? {
        name: human.name,
        gender: human.gender,
        style: human.style,
        voice: human.voice,
        description: human.description ?? '',
      }
    : DEFAULTS;

  const { saving, confirm } = useFormDialog(form, async (values) => {
    try {
      if (human) {
        await digitalHumansApi.updateHuman(human.id, values);
        toast.success('更新成功');
      } else {
        await digitalHumansApi.createHuman(values);
        toast.success('创建成功');
      }
      form.resetFields();
      onSaved();
    } catch {
      toast.error(human ? '更新失败' : '创建失败');
    }
  });

  return (
    <Modal
      open
      title={human ? '编辑数字人' : '创建数字人'}
      onOk={confirm}
      onCancel={onClose}
      confirmLoading={saving}
      destroyOnClose
    >
      <Form form={form} layout="vertical" initialValues={initial}>
        <Form.Item name="name" label="数字人名称" rules={[{ required: true, whitespace: true }]}>
          <Input placeholder="请输入数字人名称" maxLength={50} />
        </Form.Item>
        <Form.Item name="gender" label="性别">
          <Radio.Group>
            <Radio value="female">
              <WomanOutlined /> 女性
            </Radio>
            <Radio value="male">
              <ManOutlined /> 男性
            </Radio>
          </Radio.Group>
        </Form.Item>
        <Form.Item name="style" label="风格">
          <Select options={STYLE_OPTIONS.map((o) => ({ value: o.value, label: o.label }))} />
        </Form.Item>
        <Form.Item name="voice" label="音色">
          <Select
            options={VOICE_OPTIONS.map((o) => ({
              value: o.value,
              label: (
                <span>
                  {o.label} <span style={{ color: palette.textMuted, fontSize: 12 }}>{o.description}</span>
                </span>
              ),
            }))}
          />
        </Form.Item>
        <Form.Item name="description" label="描述">
          <Input.TextArea rows={3} placeholder="请输入数字人描述" maxLength={500} />
        </Form.Item>
      </Form>
    </Modal>
  );
}
