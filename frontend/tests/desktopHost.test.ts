import { afterEach, describe, expect, it } from 'vitest';
import {
  HOST_ERROR,
  HostError,
  NO_HOST_TEXT,
  canSaveFiles,
  downloadDir,
  invoke,
  isDesktop,
  listen,
  localMediaUrl,
  openFiles,
  saveFileDialog,
  toHostError,
} from '@/lib/desktop/host';
import { composeClips } from '@/lib/factory/compose';
import { ComposeStopped } from '@/lib/factory/composeView';

// The page script's refusal as the real host makes it: an Error with the code beside the text.
class PageScriptRefusal extends Error {
  code: string;
  constructor(code: string, message: string) {
    super(message);
    this.code = code;
  }
}

type Fake = Record<string, unknown>;

function installHost(host: Fake): Fake {
  Object.defineProperty(window, '__LUMORA__', { value: host, configurable: true });
  return host;
}

afterEach(() => {
  delete (window as unknown as { __LUMORA__?: unknown }).__LUMORA__;
});

async function refusal(promise: Promise<unknown>): Promise<HostError> {
  const err = await promise.then(
    () => null,
    (e: unknown) => e,
  );
  expect(err).toBeInstanceOf(HostError);
  return err as HostError;
}

describe('the desktop host module', () => {
  it('outside the desktop window: no host, commands refused as unavailable, nothing heard or saved', async () => {
    expect(isDesktop()).toBe(false);
    const err = await refusal(invoke('video_edit_probe', {}));
    expect([err.code, err.message]).toEqual([HOST_ERROR.unavailable, NO_HOST_TEXT]);
    expect((await refusal(openFiles())).code).toBe(HOST_ERROR.unavailable);
    const stop = await listen('video_edit:progress', () => undefined);
    expect(() => stop()).not.toThrow();
    expect(canSaveFiles()).toBe(false);
    expect(await downloadDir()).toBeNull();
    expect(localMediaUrl('/v/a.mp4')).toBeNull();
  });

  it('an object without invoke is no host', () => {
    installHost({ dialog: { open: async () => [] } });
    expect(isDesktop()).toBe(false);
  });

  it.each<[string, unknown, string, string]>([
    ['a refusal with the host code', new PageScriptRefusal('compose_cancelled', '已取消合成'), 'compose_cancelled', '已取消合成'],
    ['a permission refusal', new PageScriptRefusal('permission_denied', '权限不足: 窗口未被授予 window.setSize'), 'permission_denied', '权限不足: 窗口未被授予 window.setSize'],
    ['an old host rejecting with a bare text', '未找到命令: nope', 'failed', '未找到命令: nope'],
    ['a plain record with code and message', { code: 'unknown_command', message: '未找到命令: x' }, 'unknown_command', '未找到命令: x'],
    ['an Error without a code', new Error('桥接失败'), 'failed', '桥接失败'],
    ['nothing at all', undefined, 'failed', '桌面端调用失败'],
  ])('%s becomes a HostError', async (_what, rejection, code, message) => {
    const calls: unknown[] = [];
    installHost({
      invoke: (cmd: string, args: unknown) => {
        calls.push([cmd, args]);
        return Promise.reject(rejection);
      },
    });
    const err = await refusal(invoke('video_edit_cancel', { payload: { outputPath: '/v/out.mp4' } }));
    expect([err.code, err.message]).toEqual([code, message]);
    expect(err).toBeInstanceOf(Error);
    expect(calls).toEqual([['video_edit_cancel', { payload: { outputPath: '/v/out.mp4' } }]]);
    expect(toHostError(err)).toBe(err);
  });

  it('answers pass through unchanged', async () => {
    installHost({ invoke: async (cmd: string) => ({ available: true, path: '/usr/bin/ffmpeg', version: cmd }) });
    expect(await invoke('video_edit_probe', {})).toEqual({ available: true, path: '/usr/bin/ffmpeg', version: 'video_edit_probe' });
  });

  it.each<[string, unknown, string[]]>([
    ['several files', ['/m/a.mp4', '', '/m/b.png'], ['/m/a.mp4', '/m/b.png']],
    ['one file as text', '/m/a.mp4', ['/m/a.mp4']],
    ['cancelled', null, []],
  ])('the open dialog: %s', async (_what, picked, paths) => {
    installHost({ invoke: async () => null, dialog: { open: async () => picked } });
    expect(await openFiles({ multiple: true })).toEqual(paths);
  });

  it('the save dialog hands the host the bytes as base64 and tells a cancel from a save', async () => {
    const asked: Fake[] = [];
    let answer: unknown = '/home/u/下载/a.txt';
    installHost({
      invoke: async () => null,
      dialog: { save: async (options: Fake) => (asked.push(options), answer) },
      path: { downloadDir: async () => '/home/u/下载' },
    });
    expect(canSaveFiles()).toBe(true);
    expect(await downloadDir()).toBe('/home/u/下载');
    const bytes = new TextEncoder().encode('你好');
    expect(await saveFileDialog({ title: '保存文件', defaultPath: 'a.txt', contents: bytes })).toBe('/home/u/下载/a.txt');
    expect(asked[0]).toEqual({ title: '保存文件', defaultPath: 'a.txt', contents: btoa(String.fromCharCode(...bytes)) });
    answer = null;
    expect(await saveFileDialog({ defaultPath: 'a.txt' })).toBeNull();
    expect(asked[1]).toEqual({ defaultPath: 'a.txt' });
  });
});

describe('a local composition ends by the host code, never by its text', () => {
  const clip = { uid: 'local-1', name: 'a.mp4', path: '/v/a.mp4' };

  function composingHost(rejection: unknown): Fake {
    return installHost({
      invoke: (cmd: string) => (cmd === 'video_edit_compose' ? Promise.reject(rejection) : Promise.resolve(null)),
      event: { listen: async () => () => undefined },
      dialog: {},
    });
  }

  it.each<[string, unknown, (err: unknown) => void]>([
    ['the cancel code is a stop', new PageScriptRefusal('compose_cancelled', '已取消合成'), (err) => expect(err).toBeInstanceOf(ComposeStopped)],
    [
      'the same text under the generic code stays a failure',
      new PageScriptRefusal('failed', '已取消合成'),
      (err) => {
        expect(err).not.toBeInstanceOf(ComposeStopped);
        expect(err).toMatchObject({ code: 'failed', message: '已取消合成' });
      },
    ],
    [
      'an old host rejecting with the bare text stays a failure',
      '已取消合成',
      (err) => {
        expect(err).not.toBeInstanceOf(ComposeStopped);
        expect((err as Error).message).toBe('已取消合成');
      },
    ],
  ])('%s', async (_what, rejection, check) => {
    composingHost(rejection);
    const err = await composeClips([clip], { size: '1080x1920' } as never, 1).then(() => null, (e: unknown) => e);
    check(err);
  });

  it('a finished composition plays from the host address', async () => {
    const asked: unknown[] = [];
    installHost({
      invoke: async (cmd: string, args: unknown) => {
        asked.push([cmd, args]);
        return { success: true, outputPath: '/v/lumora_smart_edit_7.mp4', duration: 2, message: '合成完成', log: '' };
      },
      event: { listen: async () => () => undefined },
      localMedia: { url: (p: string) => `http://127.0.0.1:9/media?path=${encodeURIComponent(p)}` },
    });
    const done = await composeClips([clip, { uid: 'x', name: 'b.png', path: '/v/b.png' }], { size: '720x1280', duration: 30 } as never, 7);
    expect(done).toEqual({ videoUrl: 'http://127.0.0.1:9/media?path=%2Fv%2Flumora_smart_edit_7.mp4', localPath: '/v/lumora_smart_edit_7.mp4' });
    expect(asked).toEqual([
      [
        'video_edit_compose',
        {
          payload: {
            inputFiles: ['/v/a.mp4'], targetDuration: 30, width: 720, height: 1280, fps: null, colorFilter: null,
            bgmPath: null, subtitlePath: null, outputPath: '/v/lumora_smart_edit_7.mp4', transition: null,
          },
        },
      ],
    ]);
  });
});
