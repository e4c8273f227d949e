// The agent's customer editor.

import { useEffect } from 'react';
import { Form, Input, InputNumber, Modal } from 'antd';
import { useFormDialog } from '@/components/useFormDialog';
import { actionErrorText } from '@/lib/agent/rules';
import { agentCustomersApi, type AgentCustomer, type AgentCustomerInput } from '@/lib/endpoints/agentCustomers';
import { PHONE_PATTERN } from '@/lib/roles';
import { toast } from '@/lib/toast';

interface Values {
  phone: string;
  name?: string;
  password?: string;
  openFee?: number;
}

interface Props {
  open: boolean;
  /** The customer being edited; none opens a new one. */
  editing: AgentCustomer | null;
  initialPassword: string | null;
  onClose: () => void;
  onSaved: () => void;
}

/** "新建客户" / "编辑客户". A failure keeps the dialog and its input; the list reloads either way. */
export default function CustomerDialog({ open, editing, initialPassword, onClose, onSaved }: Props) {
  const [form] = Form.useForm<Values>();

  useEffect(() => {
    if (!open) return;
    form.resetFields();
    form.setFieldsValue(editing ? { phone: editing.phone, name: editing.name ?? '' } : { openFee: 0 });
  }, [open, editing, form]);

  const { saving, confirm } = useFormDialog(form, async (values) => {
    const body: AgentCustomerInput = { phone: values.phone.trim(), name: values.name?.trim() || undefined };
    try {
      if (editing) {
        await agentCustomersApi.update(editing.id, body);
        toast.success('更新成功');
      } else {
        if (values.password) body.password = values.password;
        body.openFee = values.openFee ?? 0;
        await agentCustomersApi.create(body);
        toast.success('客户开通成功');
      }
      onClose();
    } catch (e) {
      toast.error(actionErrorText(e));
    } finally {
      onSaved();
    }
  });

  return (
    <Modal
      open={open}
      title={editing ? '编辑客户' : '新建客户'}
      okText={editing ? '保存' : '开通'}
      cancelText="取消"
      confirmLoading={saving}
      onOk={() => void confirm()}
      onCancel={onClose}
      forceRender
    >
      <Form<Values> form={form} layout="vertical" name="agent-customer">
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
        <Form.Item label="姓名" name="name">
          <Input placeholder="请输入客户姓名（选填）" />
        </Form.Item>
        {editing ? null : (
          <>
            <Form.Item label="初始密码" name="password" extra={`不填则默认为 ${initialPassword ?? ''}`}>
              <Input.Password placeholder="请输入初始密码" autoComplete="new-password" />
            </Form.Item>
            <Form.Item label="开通费用（元）" name="openFee" extra="请输入开通费用，0 表示免费">
              <InputNumber min={0} precision={2} style={{ width: '100%' }} placeholder="请输入开通费用，0 表示免费" />
            </Form.Item>
          </>
        )}
      </Form>
    </Modal>
  );
}
