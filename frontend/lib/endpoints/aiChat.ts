// The AI chat endpoint.

import { resolveMediaUrl } from '../config';
import { getAuthToken } from '../session';

export interface ChatTurn {
  role: 'user' | 'assistant';
  content: string;
}

export interface ChatRequest {
  messages: ChatTurn[];
  modelKey: string;
  stream: false;
}

/** Whether the answer's status was 2xx, and its JSON body (null when unreadable). */
export interface ChatReply {
  ok: boolean;
  body: unknown;
}

// The assistant answers in its own envelope (success, data.message, error) that
// lib/workspace/chat reads; a refusal here is shown in the conversation, never as a session end.
export const aiChatApi = {
  ask: async (request: ChatRequest, signal?: AbortSignal): Promise<ChatReply> => {
    const response = await fetch(resolveMediaUrl('/api/ai-chat/chat'), {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${getAuthToken() ?? ''}` },
      body: JSON.stringify(request),
      signal,
    });
    // A refusal's body carries its reason, which the conversation shows.
    return { ok: response.ok, body: await response.json().catch(() => null) };
  },
};
