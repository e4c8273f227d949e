// The digital human and clone endpoints.

import fetchApi from '../fetchApi';
import {
  pickHumans,
  pickVideos,
  pickVoices,
  type DigitalHuman,
  type VideoClone,
  type VideoRequest,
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
  createHuman: (input: HumanInput) => fetchApi.post<DigitalHuman>('/api/digital-human/humans', input),
  updateHuman: (id: number, input: HumanInput) => fetchApi.put<DigitalHuman>(`/api/digital-human/humans/${id}`, input),
  listVoices: async (): Promise<VoiceClone[]> => pickVoices(await fetchApi.get('/api/voice-clone/voices')),
  createVoice: (input: VoiceInput) => fetchApi.post<VoiceClone>('/api/voice-clone/voices', input),
  deleteVoice: (id: number) => fetchApi.delete<null>(`/api/voice-clone/voices/${id}`),
  listVideos: async (): Promise<VideoClone[]> => pickVideos(await fetchApi.get('/api/voice-clone/videos')),
  createVideo: (body: VideoRequest) => fetchApi.post<VideoClone>('/api/voice-clone/videos', body),
  deleteVideo: (id: number) => fetchApi.delete<null>(`/api/voice-clone/videos/${id}`),
};
