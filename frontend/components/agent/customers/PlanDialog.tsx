// The agent's "开通/续费套餐" dialog.

import { useEffect } from 'react';
import { Alert, Form, InputNumber, Modal } from 'antd';
import { useFormDialog } from '@/components/useFormDialog';
import { actionErrorText, PLANS, planName } from '@/lib/agent/rules';
import { agentCustomersApi, type AgentCustomer, type SubscriptionInput } from '@/lib/endpoints/agentCustomers';
import { toast } from '@/lib/toast';
import FormSelect from '@/components/FormSelect';

interface Props {
  customer: AgentCustomer | null;
  onClose: () => void;
  onSaved: () => void;
}

/** "开通/续费套餐": recorded for statistics only; payment happens offline. */
export default function PlanDialog({ customer, onClose, onSaved }: Props) {
  const [form] = Form.useForm<SubscriptionInput>();

  useEffect(() => {
    if (!customer) return;
    form.resetFields();
    form.setFieldsValue({ plan: planName(customer) ?? undefined, expireMonths: 1, fee: customer.fee ?? 0 });
  }, [customer, form]);

  const { saving, confirm } = useFormDialog(form, async (values) => {
    if (!customer) return;
    try {
      await agentCustomersApi.setSubscription(customer.id, { plan: values.plan, expireMonths: values.expireMonths, fee: values.fee });
      toast.success('套餐已开通，线下收款请自行登记');
      onClose();
      onSaved();
    } catch (e) {
      toast.error(actionErrorText(e));
    }
  });

  return (
    <Modal
      open={!!customer}
      title="开通/续费套餐"
      okText="确定"
      cancelText="取消"
      confirmLoading={saving}
      onOk={() => void confirm()}
      onCancel={onClose}
      forceRender
    >
      <Alert type="info" showIcon style={{ marginBottom: 16 }} message="开通后套餐有效期与费用将记录用于展示统计，实际收款请与客户线下完成。" />
      <Form<SubscriptionInput> form={form} layout="vertical" name="agent-plan">
        <Form.Item label="套餐名称" name="plan" rules={[{ required: true, message: '请选择套餐' }]}>
          <FormSelect placeholder="请选择套餐" options={PLANS.map((p) => ({ value: p, label: p }))} />
        </Form.Item>
        <Form.Item
          label="时长（月）"
          name="expireMonths"
          extra="从当前时间起算"
          rules={[{ required: true, message: '请输入时长' }, { type: 'number', min: 1, max: 36, message: '时长为 1 到 36 个月' }]}
        >
          <InputNumber min={1} max={36} precision={0} style={{ width: '100%' }} />
        </Form.Item>
        <Form.Item
          label="套餐费用（元）"
          name="fee"
          rules={[{ required: true, message: '请输入套餐费用' }, { type: 'number', min: 0, message: '费用不能为负数' }]}
        >
          <InputNumber min={0} precision={2} style={{ width: '100%' }} />
        </Form.Item>
      </Form>
    </Modal>
  );
}
