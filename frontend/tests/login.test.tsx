import { describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import LoginForm from '@/components/login/LoginForm';
import { loginErrors } from '@/lib/login/rules';

describe('sign-in checks', () => {
  it.each([
    ['', '', { phone: '请输入手机号', password: '请输入密码' }],
    ['12800000003', 'x', { phone: '手机号格式不正确' }],
    ['1380000000', 'x', { phone: '手机号格式不正确' }],
    ['138000000031', 'x', { phone: '手机号格式不正确' }],
    ['13800000003', '', { password: '请输入密码' }],
    ['13800000003', 'x', {}],
  ])('phone %j, password %j', (phone, password, expected) => {
    expect(loginErrors({ phone, password })).toEqual(expected);
  });
});

describe('sign-in form', () => {
  const fill = (placeholder: string, value: string) => fireEvent.change(screen.getByPlaceholderText(placeholder), { target: { value } });
  const submit = () => fireEvent.click(screen.getByRole('button', { name: '登 录' }));

  it('shows what is wrong and sends nothing until both fields pass', () => {
    const onSubmit = vi.fn();
    render(<LoginForm submitting={false} onSubmit={onSubmit} />);
    submit();
    expect(screen.getByText('请输入手机号')).toBeTruthy();
    expect(screen.getByText('请输入密码')).toBeTruthy();

    fill('请输入手机号', '1380000000');
    fill('请输入密码', 'secret');
    expect(screen.getByText('手机号格式不正确')).toBeTruthy();
    expect(screen.queryByText('请输入密码')).toBeNull();
    submit();
    expect(onSubmit).not.toHaveBeenCalled();

    fill('请输入手机号', '13800000003');
    expect(screen.queryByRole('alert')).toBeNull();
    submit();
    expect(onSubmit).toHaveBeenCalledWith({ phone: '13800000003', password: 'secret' });
  });
});
