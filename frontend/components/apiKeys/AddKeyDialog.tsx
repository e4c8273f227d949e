'use client';

// Adding a provider key.

import { Form, Input, Modal } from 'antd';
import { aiKeysApi } from '@/lib/endpoints/aiKeys';
import { addFailure, addKeyBody, PROVIDERS, transportFailure } from '@/lib/apiKeys/rules';
import { toast } from '@/lib/toast';
import { useFormDialog } from '@/components/useFormDialog';
import * as palette from '@/lib/palette';
import FormSelect from '@/components/FormSelect';

interface Values {
  provider: string;
  apiKey: string;
  secretKey?: string;
}

export interface AddKeyDialogProps {
  onClose: () => void;
  /** Called after every attempt: the list reloads whether or not the key was kept. */
  onDone: () => void;
}

export default function AddKeyDialog({ onClose, onDone }: AddKeyDialogProps) {
  const [form] = Form.useForm<Values>();
  const { saving, confirm } = useFormDialog(form, async (values) => {
    try {
      const answer = await aiKeysApi.add(addKeyBody(values));
      if (answer.success === true) {
        toast.success('API Key 配置成功，AI功能已就绪');
        form.resetFields();
      } else {
        toast.error(addFailure(answer));
      }
    } catch (err) {
      toast.error(transportFailure(err, '未知错误'));
    }
    onDone();
  });

  return (
    <Modal
      open
      width={520}
      title="添加 API Key"
      okText="确认添加"
      cancelText="取消"
      onOk={confirm}
      onCancel={onClose}
      confirmLoading={saving}
      destroyOnClose
    >
      <Form form={form} layout="vertical" initialValues={{ provider: 'dashscope' }} autoComplete="off">
        <Form.Item name="provider" label="服务商" rules={[{ required: true, message: '请选择服务商' }]}>
          <FormSelect
            placeholder="请选择AI服务商"
            optionLabelProp="title"
            options={PROVIDERS.map((p) => ({
              value: p.value,
              title: p.name,
              label: (
                <div>
                  <div>
                    {p.name} <span style={{ color: palette.textMuted, fontSize: 12 }}>{p.short}</span>
                  </div>
                  <div style={{ fontSize: 12 }}>
                    申请入口：
                    <a href={p.consoleUrl} target="_blank" rel="noopener noreferrer" onClick={(e) => e.stopPropagation()}>
                      {p.consoleUrl}
                    </a>
                  </div>
                </div>
              ),
            }))}
          />
        </Form.Item>
        <Form.Item name="apiKey" label="API Key" rules={[{ required: true, message: '请输入API Key' }]}>
          <Input.Password placeholder="请输入API Key" autoComplete="new-password" />
        </Form.Item>
        <Form.Item name="secretKey" label="Secret Key" tooltip="部分服务商需要Secret Key，如不需要可留空">
          <Input.Password placeholder="请输入Secret Key（选填）" autoComplete="new-password" />
        </Form.Item>
      </Form>
    </Modal>
  );
}
