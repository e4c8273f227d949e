// Playing a voice sample or a finished video.

import { Modal } from 'antd';

export type Playing = { kind: 'audio' | 'video'; title: string; url: string } | null;

/** Listening to a voice sample or watching a finished video. */
export default function MediaPlayer({ playing, onClose }: { playing: Playing; onClose: () => void }) {
  return (
    <Modal
      open={!!playing}
      title={playing ? `${playing.kind === 'audio' ? '试听' : '预览'}：${playing.title}` : ''}
      footer={null}
      onCancel={onClose}
      destroyOnClose
      width={playing?.kind === 'video' ? 760 : 420}
    >
      {playing?.kind === 'audio' ? <audio src={playing.url} controls autoPlay style={{ width: '100%' }} /> : null}
      {playing?.kind === 'video' ? <video src={playing.url} controls autoPlay style={{ width: '100%' }} /> : null}
    </Modal>
  );
}
