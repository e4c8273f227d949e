'use client';

// The new-password and confirmation fields every password form shares.

import { Form, Input } from 'antd';

interface Props {
  // Wording differs by page; the rules are the same everywhere.
  minMessage: string;
  newPlaceholder: string;
}

// The new password and its confirmation, checked against each other.
export default function NewPasswordFields({ minMessage, newPlaceholder }: Props) {
  return (
    <>
      <Form.Item
        label="新密码"
        name="newPassword"
        rules={[
          { required: true, message: '请输入新密码' },
          { min: 6, message: minMessage },
        ]}
      >
        <Input.Password placeholder={newPlaceholder} />
      </Form.Item>
      <Form.Item
        label="确认新密码"
        name="confirmPassword"
        dependencies={['newPassword']}
        rules={[
          { required: true, message: '请再次输入新密码' },
          ({ getFieldValue }) => ({
            validator: (_, value) =>
              !value || value === getFieldValue('newPassword') ? Promise.resolve() : Promise.reject(new Error('两次输入的密码不一致')),
          }),
        ]}
      >
        <Input.Password placeholder="请再次输入新密码" />
      </Form.Item>
    </>
  );
}
