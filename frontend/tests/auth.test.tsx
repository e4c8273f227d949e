import { describe, expect, it } from 'vitest';
import { renderHook } from '@testing-library/react';
import { useAuth } from '@/components/AuthProvider';
import { getUserInfo, setUserInfo } from '@/lib/session';

describe('session store', () => {
  it('useAuth outside the provider names its mistake', () => {
    expect(() => renderHook(() => useAuth())).toThrow('useAuth must be used within an AuthProvider');
  });

  it('a stored user record that is not JSON counts as no user', () => {
    localStorage.setItem('user', '{not json');
    expect(getUserInfo()).toBeNull();
    setUserInfo({ id: 5, role: 'agent' });
    expect(getUserInfo()).toEqual({ id: 5, role: 'agent' });
  });
});
