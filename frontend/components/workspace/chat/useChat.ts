// The business assistant's conversations and the request in flight.

import { useEffect, useRef, useState } from 'react';
import { aiChatApi } from '@/lib/endpoints/aiChat';
import { conversationTitle, failureText, needsProviderKey, readChatAnswer, type ChatMessage, type Conversation } from '@/lib/workspace/chat';

function newId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  return `${Date.now().toString(16)}-${Math.random().toString(16).slice(2)}`;
}

const reply = (content: string): ChatMessage => ({ id: newId(), role: 'assistant', content, timestamp: Date.now() });

/**
 * The assistant's conversations, kept for this visit: the open one's messages, the question
 * being typed, one question in flight at a time (stoppable), and the history of earlier ones.
 */
export function useChat() {
  const [conversations, setConversations] = useState<Conversation[]>([]);
  const [currentId, setCurrentId] = useState<string | null>(null);
  const [messages, setMessages] = useState<ChatMessage[]>([]);
  const [input, setInput] = useState('');
  const [waiting, setWaiting] = useState(false);
  const [modelKey, setModelKey] = useState('auto');
  const [copied, setCopied] = useState<string | null>(null);
  const abortRef = useRef<AbortController | null>(null);
  // An answer that arrives after the user has opened another conversation goes only to its own.
  const currentRef = useRef<string | null>(null);
  currentRef.current = currentId;

  useEffect(() => () => abortRef.current?.abort(), []);

  const touch = (id: string, change: (c: Conversation) => Conversation) =>
    setConversations((list) => list.map((c) => (c.id === id ? change(c) : c)));

  const send = async () => {
    const text = input.trim();
    if (!text || waiting) return;
    const question: ChatMessage = { id: newId(), role: 'user', content: input, timestamp: Date.now() };
    const history = [...messages, question];
    setInput('');
    setWaiting(true);
    setMessages(history);

    let conversationId = currentId;
    if (conversationId) {
      touch(conversationId, (c) => ({ ...c, messages: [...c.messages, question], updatedAt: Date.now() }));
    } else {
      conversationId = newId();
      const created: Conversation = {
        id: conversationId,
        title: conversationTitle(input),
        messages: [question],
        createdAt: Date.now(),
        updatedAt: Date.now(),
      };
      setConversations((list) => [created, ...list]);
      setCurrentId(conversationId);
      currentRef.current = conversationId;
    }

    const controller = new AbortController();
    abortRef.current = controller;
    try {
      const answer = await aiChatApi.ask(
        { messages: history.map((m) => ({ role: m.role, content: m.content })), modelKey, stream: false },
        controller.signal,
      );
      const outcome = readChatAnswer(answer.ok, answer.body);
      if (outcome.ok) {
        const message: ChatMessage = {
          ...reply(outcome.message),
          model: outcome.modelName,
          provider: outcome.provider,
          isFallback: outcome.isFallback,
        };
        const owner = conversationId;
        if (currentRef.current === owner) setMessages((list) => [...list, message]);
        touch(owner, (c) => ({ ...c, messages: [...c.messages, message], updatedAt: Date.now() }));
      } else {
        const failure = { ...reply(failureText(outcome.error)), needsKey: needsProviderKey(outcome.error) };
        setMessages((list) => [...list, failure]);
      }
    } catch (e) {
      if (!controller.signal.aborted) setMessages((list) => [...list, reply(failureText(e instanceof Error ? e.message : ''))]);
    } finally {
      if (abortRef.current === controller) abortRef.current = null;
      setWaiting(false);
    }
  };

  const startNew = () => {
    setMessages([]);
    setCurrentId(null);
  };

  return {
    conversations,
    currentId,
    messages,
    input,
    setInput,
    waiting,
    modelKey,
    setModelKey,
    copied,
    send,
    stop: () => abortRef.current?.abort(),
    startNew,
    choose: (c: Conversation) => {
      setMessages(c.messages);
      setCurrentId(c.id);
    },
    /** Drops a conversation; true when it was the open one. */
    remove: (c: Conversation) => {
      setConversations((list) => list.filter((x) => x.id !== c.id));
      return c.id === currentId;
    },
    clear: () => {
      setMessages([]);
      if (currentId) touch(currentId, (c) => ({ ...c, messages: [] }));
    },
    copy: (m: ChatMessage) => {
      void navigator.clipboard?.writeText(m.content).catch(() => undefined);
      setCopied(m.id);
      setTimeout(() => setCopied((id) => (id === m.id ? null : id)), 2000);
    },
  };
}

export type ChatState = ReturnType<typeof useChat>;
