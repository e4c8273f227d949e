'use client';

// The sign-in form.

import { useState, type FormEvent, type ReactNode } from 'react';
// Direct module paths: the sign-in page is the first one loaded and carries nothing it does not show.
import Button from 'antd/es/button';
import Input from 'antd/es/input/Input';
import Password from 'antd/es/input/Password';
import { LockOutlined, MobileOutlined } from '@ant-design/icons';
import { loginErrors, passwordError, phoneError, type LoginErrors, type LoginFields } from '@/lib/login/rules';
import * as palette from '@/lib/palette';

function Field({ error, children }: { error?: string; children: ReactNode }) {
  return (
    <div style={{ marginBottom: error ? 0 : 24 }}>
      {children}
      {error ? (
        <div role="alert" style={{ color: palette.error, minHeight: 24, lineHeight: 1.5715 }}>
          {error}
        </div>
      ) : null}
    </div>
  );
}

/** Phone and password, checked as they are typed and again on submit; `onSubmit` gets them only when both pass. */
export default function LoginForm({ submitting, onSubmit }: { submitting: boolean; onSubmit: (fields: LoginFields) => void }) {
  const [fields, setFields] = useState<LoginFields>({ phone: '', password: '' });
  const [errors, setErrors] = useState<LoginErrors>({});

  const change = (name: keyof LoginFields, value: string) => {
    setFields((f) => ({ ...f, [name]: value }));
    setErrors((e) => ({ ...e, [name]: name === 'phone' ? phoneError(value) : passwordError(value) }));
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const found = loginErrors(fields);
    setErrors(found);
    if (!found.phone && !found.password) onSubmit(fields);
  };

  return (
    <form name="password-login" onSubmit={submit} autoComplete="off" noValidate>
      <Field error={errors.phone}>
        <Input
          size="large"
          prefix={<MobileOutlined />}
          placeholder="请输入手机号"
          inputMode="numeric"
          value={fields.phone}
          status={errors.phone ? 'error' : undefined}
          onChange={(e) => change('phone', e.target.value)}
        />
      </Field>
      <Field error={errors.password}>
        <Password
          size="large"
          prefix={<LockOutlined />}
          placeholder="请输入密码"
          value={fields.password}
          status={errors.password ? 'error' : undefined}
          onChange={(e) => change('password', e.target.value)}
        />
      </Field>
      <div style={{ marginBottom: 12 }}>
        <Button type="primary" htmlType="submit" size="large" block loading={submitting}>
          登 录
        </Button>
      </div>
    </form>
  );
}
