'use client';

import { useState } from 'react';
import { Button, Card, Col, Descriptions, Form, Input, Row, Tag } from 'antd';
import { useAuth } from '@/components/AuthProvider';
import { authApi } from '@/lib/endpoints/auth';
import { toast } from '@/lib/toast';

interface ProfileValues {
  name?: string;
  phone?: string;
  email?: string;
  company?: string;
}

interface PasswordValues {
  oldPassword: string;
  newPassword: string;
  confirmPassword: string;
}

function roleBadge(role?: string) {
  if (role === 'admin') return <Tag color="red">管理员</Tag>;
  if (role === 'agent') return <Tag color="purple">代理商</Tag>;
  return <Tag color="green">用户</Tag>;
}

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : '';
}

export default function ProfilePage() {
  const { user, updateUser } = useAuth();
  const [passwordForm] = Form.useForm<PasswordValues>();
  const [saving, setSaving] = useState(false);
  const [changing, setChanging] = useState(false);

  if (!user) return null;
  const displayName = (user.name as string | undefined) || user.username || '';

  const saveProfile = async (values: ProfileValues) => {
    setSaving(true);
    try {
      // A resolved call is a saved profile; the stored session record stays as it is.
      await authApi.updateProfile({ name: values.name, email: values.email, company: values.company });
      toast.success('个人信息更新成功');
    } catch (error) {
      toast.error(errorText(error) || '更新失败');
    } finally {
      setSaving(false);
    }
  };

  const changePassword = async (values: PasswordValues) => {
    if (values.newPassword !== values.confirmPassword) {
      toast.error('两次密码输入不一致');
      return;
    }
    setChanging(true);
    try {
      await authApi.changePassword(values.oldPassword, values.newPassword);
      toast.success('密码修改成功');
      updateUser({ passwordIsInitial: false });
      passwordForm.resetFields();
    } catch (error) {
      toast.error(errorText(error) || '修改失败');
    } finally {
      setChanging(false);
    }
  };

  return (
    <main style={{ maxWidth: 1080, margin: '0 auto', padding: 24 }}>
      <h1 style={{ fontSize: 24 }}>个人中心</h1>
      <Row gutter={[24, 24]}>
        <Col xs={24} lg={16}>
          <Card title="基本信息">
            <Form<ProfileValues>
              layout="vertical"
              name="profile"
              onFinish={saveProfile}
              initialValues={{ name: displayName, phone: user.phone, email: user.email, company: user.company }}
            >
              <Form.Item label="姓名" name="name">
                <Input placeholder="请输入姓名" />
              </Form.Item>
              <Form.Item label="手机号" name="phone">
                <Input readOnly />
              </Form.Item>
              <Form.Item label="邮箱" name="email" rules={[{ type: 'email', message: '邮箱格式不正确' }]}>
                <Input placeholder="请输入邮箱" />
              </Form.Item>
              <Form.Item label="公司" name="company">
                <Input placeholder="请输入公司名称" />
              </Form.Item>
              <Button type="primary" htmlType="submit" loading={saving}>
                保存
              </Button>
            </Form>
          </Card>
          <Card title="修改密码" style={{ marginTop: 24 }}>
            <Form<PasswordValues> form={passwordForm} layout="vertical" name="profile-password" onFinish={changePassword}>
              <Form.Item label="原密码" name="oldPassword" rules={[{ required: true, message: '请输入原密码' }]}>
                <Input.Password placeholder="请输入原密码" />
              </Form.Item>
              <Form.Item
                label="新密码"
                name="newPassword"
                rules={[
                  { required: true, message: '请输入新密码' },
                  { min: 6, message: '密码至少6位' },
                ]}
              >
                <Input.Password placeholder="请输入新密码" />
              </Form.Item>
              <Form.Item label="确认新密码" name="confirmPassword" rules={[{ required: true, message: '请确认新密码' }]}>
                <Input.Password placeholder="请再次输入新密码" />
              </Form.Item>
              <Button type="primary" htmlType="submit" loading={changing}>
                修改密码
              </Button>
            </Form>
          </Card>
        </Col>
        <Col xs={24} lg={8}>
          <Card title="账号信息">
            <Descriptions column={1}>
              <Descriptions.Item label="姓名">{displayName || '-'}</Descriptions.Item>
              <Descriptions.Item label="手机号">{user.phone || '-'}</Descriptions.Item>
              <Descriptions.Item label="角色">{roleBadge(user.role)}</Descriptions.Item>
            </Descriptions>
          </Card>
        </Col>
      </Row>
    </main>
  );
}
