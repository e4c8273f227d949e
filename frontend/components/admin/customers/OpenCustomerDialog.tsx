// The administrator's "开通客户" dialog.

import { useEffect, useState } from 'react';
import { Form, Input, InputNumber, Modal, Select } from 'antd';
import { useFormDialog } from '@/components/useFormDialog';
import { adminApi, type AdminAgent, type Id } from '@/lib/endpoints/admin';
import { errorText } from '@/lib/errors';
import { PHONE_PATTERN } from '@/lib/roles';
import { toast } from '@/lib/toast';

interface Values {
  name: string;
  phone: string;
  agentId?: Id;
  openingFee?: number | null;
}

interface Props {
  open: boolean;
  initialPassword: string | null;
  onClose: () => void;
  onSaved: () => void;
}

const agentLabel = (a: AdminAgent) => a.name || a.phone || String(a.id);

/** "开通客户": under an agent or directly under the back office. A failure keeps what was typed. */
export default function OpenCustomerDialog({ open, initialPassword, onClose, onSaved }: Props) {
  const [form] = Form.useForm<Values>();
  const [agents, setAgents] = useState<AdminAgent[]>([]);

  useEffect(() => {
    if (!open) return;
    form.resetFields();
    let alive = true;
    adminApi
      .agents({ pageSize: 100, status: 'active' })
      .then((list) => alive && setAgents(list))
      .catch(() => alive && setAgents([]));
    return () => {
      alive = false;
    };
  }, [open, form]);

  const { saving, confirm } = useFormDialog(form, async (v) => {
    const name = v.name.trim();
    try {
      await adminApi.openCustomer({
        name,
        phone: v.phone.trim(),
        agentId: v.agentId ?? undefined,
        openingFee: typeof v.openingFee === 'number' ? v.openingFee : 0,
      });
      toast.success(`已成功开通客户：${name}，初始密码：${initialPassword ?? ''}`);
      onClose();
      onSaved();
    } catch (e) {
      toast.error(errorText(e, '开通失败'));
    }
  });

  return (
    <Modal open={open} title="开通客户" okText="开通" cancelText="取消" confirmLoading={saving} onOk={() => void confirm()} onCancel={onClose} forceRender>
      <Form<Values> form={form} layout="vertical" name="admin-open-customer">
        <Form.Item label="客户姓名" name="name" rules={[{ required: true, whitespace: true, message: '请输入姓名' }]}>
          <Input placeholder="请输入客户姓名" />
        </Form.Item>
        <Form.Item
          label="手机号（登录账号）"
          name="phone"
          rules={[
            { required: true, message: '请输入手机号' },
            { pattern: PHONE_PATTERN, message: '手机号格式不正确' },
          ]}
        >
          <Input placeholder="请输入手机号" maxLength={11} />
        </Form.Item>
        <Form.Item label="所属代理商" name="agentId">
          <Select
            allowClear
            showSearch
            optionFilterProp="label"
            placeholder="不选则直属总后台"
            options={agents.map((a) => ({ value: a.id, label: agentLabel(a) }))}
          />
        </Form.Item>
        <Form.Item
          label="开通费用（元）"
          name="openingFee"
          rules={[{ validator: (_, v) => (v === undefined || v === null || (typeof v === 'number' && v >= 0) ? Promise.resolve() : Promise.reject(new Error('请输入非负数'))) }]}
        >
          <InputNumber style={{ width: '100%' }} precision={2} placeholder="请输入开通费用，0 表示免费" />
        </Form.Item>
      </Form>
    </Modal>
  );
}
