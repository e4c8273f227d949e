// Checks of the sign-in form, in the order it shows them: a missing value first, then its shape.
import { PHONE_PATTERN } from '../roles';

export interface LoginFields {
  phone: string;
  password: string;
}

export type LoginErrors = Partial<Record<keyof LoginFields, string>>;

export function phoneError(phone: string): string | undefined {
  if (!phone) return '请输入手机号';
  return PHONE_PATTERN.test(phone) ? undefined : '手机号格式不正确';
}

export function passwordError(password: string): string | undefined {
  return password ? undefined : '请输入密码';
}

export function loginErrors(fields: LoginFields): LoginErrors {
  const errors: LoginErrors = {};
  const phone = phoneError(fields.phone);
  const password = passwordError(fields.password);
  if (phone) errors.phone = phone;
  if (password) errors.password = password;
  return errors;
}
