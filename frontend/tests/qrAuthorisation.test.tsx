// The QR flow's polling against an injected clock: the interval, one session at a time,
// the outcomes, and the poll ending with the page.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, renderHook, screen } from '@testing-library/react';
import type { AuthorisationState } from '@/lib/endpoints/socialAccounts';
import { POLL_INTERVAL_MS, useQrAuthorisation, type QrAuthorisationCalls } from '@/components/social/useQrAuthorisation';
import QrAuthorisationDialog from '@/components/social/QrAuthorisationDialog';

const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() }));
vi.mock('@/lib/toast', () => ({ toast: toasts }));

function setup(states: Record<string, () => Promise<AuthorisationState>>) {
  const asked: string[] = [];
  const cancelled: string[] = [];
  const onSuccess = vi.fn();
  const calls: QrAuthorisationCalls = {
    start: async (platform) => ({ sessionId: `s-${platform}`, platformName: platform === 'douyin' ? '抖音' : '快手', qrcodeImage: 'AAAA', expiresIn: 300 }),
    renew: async (id) => ({ sessionId: `r-${id}`, platformName: '抖音' }),
    state: (id) => {
      asked.push(String(id));
      return (states[String(id)] ?? (async () => ({ status: 'waiting' })))();
    },
    cancel: async (id) => {
      cancelled.push(String(id));
      throw new Error('ignored');
    },
  };
  const hook = renderHook(() => useQrAuthorisation({ calls, successText: (n) => `${n || '平台'}授权成功`, onSuccess }));
  return { hook, asked, cancelled, onSuccess };
}

const tick = async (ms = POLL_INTERVAL_MS) => {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
};

beforeEach(() => {
  vi.useFakeTimers();
  Object.values(toasts).forEach((f) => f.mockClear());
});
afterEach(() => {
  vi.useRealTimers();
});

describe('QR authorisation polling', () => {
  it('asks every 3 s, and a second session stops the first one\'s poll', async () => {
    const { hook, asked } = setup({});
    await act(() => hook.result.current.startFor('douyin', '抖音'));
    expect(hook.result.current.dialog).toMatchObject({ open: true, polling: true });
    await tick(POLL_INTERVAL_MS - 1);
    expect(asked).toEqual([]);
    await tick(1);
    await tick();
    expect(asked).toEqual(['s-douyin', 's-douyin']);

    await act(() => hook.result.current.startFor('kuaishou', '快手'));
    await tick();
    await tick();
    expect(asked).toEqual(['s-douyin', 's-douyin', 's-kuaishou', 's-kuaishou']);
  });

  it.each([
    ['success', { status: 'success', platformName: '抖音' }, 'success', '抖音授权成功', true],
    ['expiry with the server text', { status: 'expired', message: '二维码已过期' }, 'error', '二维码已过期', false],
    ['a failure without text', { status: 'failed' }, 'error', '授权已失效，请重新发起', false],
    ['a cancel elsewhere', { status: 'cancelled' }, 'error', '授权已失效，请重新发起', false],
  ] as const)('%s stops polling and closes', async (_name, state, kind, text, succeeded) => {
    const { hook, asked, onSuccess } = setup({ 's-douyin': async () => state });
    await act(() => hook.result.current.startFor('douyin', '抖音'));
    await tick();
    expect(hook.result.current.dialog.open).toBe(false);
    expect(toasts[kind]).toHaveBeenCalledWith(text);
    expect(onSuccess).toHaveBeenCalledTimes(succeeded ? 1 : 0);
    await tick();
    await tick();
    expect(asked).toHaveLength(1);
  });

  it('a failing poll warns with its text, or the expiry text', async () => {
    const { hook } = setup({ 's-douyin': async () => Promise.reject(new Error('')) });
    await act(() => hook.result.current.startFor('douyin'));
    await tick();
    expect(toasts.warning).toHaveBeenCalledWith('授权会话已过期，请重新发起');
    expect(hook.result.current.dialog.open).toBe(false);
  });

  it('cancelling asks the server, ignores its error and stops; leaving the page stops too', async () => {
    const { hook, asked, cancelled } = setup({});
    await act(() => hook.result.current.startFor('douyin'));
    act(() => hook.result.current.cancel());
    await tick();
    expect(cancelled).toEqual(['s-douyin']);
    expect(asked).toEqual([]);
    expect(hook.result.current.dialog.open).toBe(false);

    await act(() => hook.result.current.renewFor(7));
    await tick();
    expect(asked).toEqual(['r-7']);
    hook.unmount();
    await tick();
    await tick();
    expect(asked).toEqual(['r-7']);
  });

  it('a refused start names the server text, else the page wording', async () => {
    const failing = renderHook(() =>
      useQrAuthorisation({
        calls: {
          start: async () => Promise.reject(new Error('账号数已达上限')),
          renew: async () => Promise.reject(new Error('')),
          state: async () => ({ status: 'waiting' }),
          cancel: async () => undefined,
        },
        successText: () => '',
        onSuccess: () => {},
      }),
    );
    await act(() => failing.result.current.startFor('douyin'));
    expect(toasts.error).toHaveBeenCalledWith('账号数已达上限');
    await act(() => failing.result.current.renewFor(1));
    expect(toasts.error).toHaveBeenCalledWith('发起重新授权失败');
    expect(failing.result.current.dialog.open).toBe(false);
  });
});

describe('QR dialog', () => {
  // The modal lives in a portal that outlasts its unmounting by its closing animation.
  afterEach(() => {
    document.body.innerHTML = '';
  });

  it('shows bare Base64 as a PNG, the waiting line, the lifetime and a cancel button usable while waiting', () => {
    const onCancel = vi.fn();
    render(
      <QrAuthorisationDialog
        dialog={{ open: true, polling: true, session: { sessionId: 1, platformName: '抖音', qrcodeImage: 'iVBORw0KGgo=', expiresIn: 290 } }}
        onCancel={onCancel}
      />,
    );
    expect(screen.getByText('扫码登录抖音')).toBeTruthy();
    expect(screen.getByTestId('qr-image').getAttribute('src')).toBe('data:image/png;base64,iVBORw0KGgo=');
    expect(screen.getByText('请使用抖音APP扫描二维码登录')).toBeTruthy();
    expect(screen.getByText('会话约 5 分钟内有效')).toBeTruthy();
    const cancel = screen.getByRole('button', { name: '取消授权' });
    expect(cancel.hasAttribute('disabled')).toBe(false);
    fireEvent.click(cancel);
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it('before the code arrives: the generic title, the spinner text and an enabled cancel button', () => {
    render(<QrAuthorisationDialog dialog={{ open: true, polling: false }} onCancel={() => {}} />);
    expect(screen.getByText('扫码授权')).toBeTruthy();
    expect(screen.getByText('正在获取二维码…')).toBeTruthy();
    expect(screen.getByText('二维码即将就绪…')).toBeTruthy();
    expect(screen.getByRole('button', { name: '取消授权' }).hasAttribute('disabled')).toBe(false);
  });
});
