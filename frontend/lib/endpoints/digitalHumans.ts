import fetchApi from '../fetchApi';
import {
  pickHumans,
  pickVideos,
  pickVoices,
  type DigitalHuman,
  type VideoClone,
  type VoiceClone,
} from '../humans/labels';

export interface HumanInput {
  name: string;
  gender: string;
  style: string;
  voice: string;
  description?: string;
}

export interface VoiceInput {
  name: string;
  gender: string;
  language: string;
  audioUrl?: string;
  description?: string;
}

export const digitalHumansApi = {
  listHumans: async (): Promise<DigitalHuman[]> => pickHumans(await fetchApi.get('/api/digital-human/humans')),
  createHuman: (input: HumanInput) => fetchApi.post('/api/digital-human/humans', input),
  updateHuman: (id: number, input: HumanInput) => fetchApi.put(`/api/digital-human/humans/${id}`, input),
  listVoices: async (): Promise<VoiceClone[]> => pickVoices(await fetchApi.get('/api/voice-clone/voices')),
  createVoice: (input: VoiceInput) => fetchApi.post('/api/voice-clone/voices', input),
  deleteVoice: (id: number) => fetchApi.delete(`/api/voice-clone/voices/${id}`),
  listVideos: async (): Promise<VideoClone[]> => pickVideos(await fetchApi.get('/api/voice-clone/videos')),
  createVideo: (body: Record<string, unknown>) => fetchApi.post('/api/voice-clone/videos', body),
  deleteVideo: (id: number) => fetchApi.delete(`/api/voice-clone/videos/${id}`),
};
