import { fetchApi } from '../fetchApi';

type Record_ = Record<string, unknown>;

export const authApi = {
  login: (body: Record_) => fetchApi.post('/api/auth/login', body),
  register: (body: Record_) => fetchApi.post('/api/auth/register', body),
  sendCode: (phone: string, type = 'register') => fetchApi.post('/api/auth/send-code', { phone, type }),
  getUserInfo: () => fetchApi.get('/api/auth/me'),
  updateProfile: (body: Record_) => fetchApi.put('/api/auth/me', body),
  changePassword: (oldPassword: string, newPassword: string) =>
    fetchApi.put('/api/auth/password', { oldPassword, newPassword }),
  logout: () => fetchApi.post('/api/auth/logout', {}),
};

export const passwordResetApi = {
  sendCode: (phone: string) => fetchApi.post('/api/auth/send-reset-code', { phone }),
  reset: (phone: string, code: string, newPassword: string) =>
    fetchApi.post('/api/auth/reset-password', { phone, code, newPassword }),
};
