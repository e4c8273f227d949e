// The app version editor.

import { useEffect } from 'react';
import { Form, Input, InputNumber, Modal, Select, Switch } from 'antd';
import { useFormDialog } from '@/components/useFormDialog';
import { VERSION_PLATFORMS, VERSION_STATES } from '@/lib/admin/system';
import { versionsApi, type AppRelease, type AppReleaseInput } from '@/lib/endpoints/versions';
import { toast } from '@/lib/toast';
import FormSelect from '@/components/FormSelect';

interface Values {
  platform: string;
  versionName: string;
  versionCode: number;
  downloadUrl: string;
  forceUpdate: boolean;
  status: string;
  updateContent?: string;
}

interface Props {
  editing: AppRelease | null;
  onClose: () => void;
  onSaved: () => void;
}

/** "新增版本" / "编辑版本". */
export default function VersionDialog({ editing, onClose, onSaved }: Props) {
  const [form] = Form.useForm<Values>();

  useEffect(() => {
    form.resetFields();
    form.setFieldsValue(
      editing
        ? {
            platform: editing.platform,
            versionName: editing.versionName,
            versionCode: editing.versionCode,
            downloadUrl: editing.downloadUrl,
            forceUpdate: editing.forceUpdate,
            status: editing.status === 'active' ? 'active' : 'inactive',
            updateContent: editing.updateContent,
          }
        : { platform: 'android', forceUpdate: false, status: 'active' },
    );
  }, [editing, form]);

  const { saving, confirm } = useFormDialog(form, async (values) => {
    const body: AppReleaseInput = {
      platform: values.platform,
      versionName: values.versionName.trim(),
      versionCode: values.versionCode,
      downloadUrl: values.downloadUrl.trim(),
      forceUpdate: values.forceUpdate,
      status: values.status,
      updateContent: values.updateContent?.trim() ?? '',
    };
    try {
      if (editing) {
        await versionsApi.update(editing.id, body);
        toast.success('更新成功');
      } else {
        await versionsApi.create(body);
        toast.success('创建成功');
      }
      onSaved();
      onClose();
    } catch (e) {
      toast.error((e instanceof Error && e.message) || '操作失败');
    }
  });

  return (
    <Modal
      open
      title={editing ? '编辑版本' : '新增版本'}
      okText="保存"
      cancelText="取消"
      width={600}
      confirmLoading={saving}
      onOk={() => void confirm()}
      onCancel={onClose}
      forceRender
    >
      <Form<Values> form={form} layout="vertical" name="admin-version">
        <div style={{ display: 'grid', gridTemplateColumns: '1fr 1fr', gap: 16 }}>
          <Form.Item label="平台" name="platform" rules={[{ required: true, message: '请选择平台' }]}>
            <FormSelect options={VERSION_PLATFORMS.map((p) => ({ value: p.value, label: p.label }))} />
          </Form.Item>
          <Form.Item label="状态" name="status">
            <Select options={VERSION_STATES.map((s) => ({ value: s.value, label: s.label }))} />
          </Form.Item>
          <Form.Item
            label="版本号"
            name="versionName"
            rules={[
              { required: true, whitespace: true, message: '请输入版本号' },
              { pattern: /^\d+(\.\d+){0,3}$/, message: '版本号格式如 1.0.0' },
            ]}
          >
            <Input placeholder="如: 1.0.0" />
          </Form.Item>
          <Form.Item label="版本Code" name="versionCode" rules={[{ required: true, message: '请输入版本Code' }]}>
            <InputNumber min={1} precision={0} style={{ width: '100%' }} placeholder="如: 100" />
          </Form.Item>
        </div>
        <Form.Item label="下载链接" name="downloadUrl" rules={[{ required: true, whitespace: true, message: '请输入下载链接' }]}>
          <Input placeholder="APK下载链接或App Store链接" />
        </Form.Item>
        <Form.Item label="强制更新" name="forceUpdate" valuePropName="checked">
          <Switch checkedChildren="是" unCheckedChildren="否" />
        </Form.Item>
        <Form.Item label="更新内容" name="updateContent">
          <Input.TextArea rows={4} placeholder="本次更新内容..." />
        </Form.Item>
      </Form>
    </Modal>
  );
}
