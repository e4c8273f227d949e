import { afterAll, beforeAll, beforeEach } from 'vitest';
import { rearmSessionExpiry } from '@/lib/session';
import http from 'node:http';
import type { AddressInfo } from 'node:net';

export interface SeenRequest {
  method: string;
  url: string;
  headers: http.IncomingHttpHeaders;
  body: string;
}

export interface Reply {
  status?: number;
  body?: unknown;
  raw?: string;
  /** Never answer (the client's time limit must end the request). */
  hang?: boolean;
  /** Called when the client gives up a hanging request (it aborted or timed out). */
  onClose?: () => void;
}

type Handler = (req: SeenRequest) => Reply;

/**
 * A real HTTP server on 127.0.0.1 standing in for the platform server. Routes are
 * "METHOD /path" (query ignored); it answers CORS preflights the way the platform does.
 */
export class LoopbackServer {
  readonly seen: SeenRequest[] = [];
  private readonly routes = new Map<string, Handler>();
  private server: http.Server | null = null;
  private readonly hanging = new Set<http.ServerResponse>();
  origin = '';

  on(route: string, reply: Reply | Handler): void {
    this.routes.set(route, typeof reply === 'function' ? reply : () => reply);
  }

  reset(): void {
    this.routes.clear();
    this.seen.length = 0;
  }

  async start(): Promise<void> {
    this.server = http.createServer((req, res) => {
      const chunks: Buffer[] = [];
      req.on('data', (c: Buffer) => chunks.push(c));
      req.on('end', () => this.answer(req, res, Buffer.concat(chunks).toString('utf8')));
    });
    await new Promise<void>((resolve) => this.server!.listen(0, '127.0.0.1', resolve));
    const { port } = this.server.address() as AddressInfo;
    this.origin = `http://127.0.0.1:${port}`;
  }

  async stop(): Promise<void> {
    for (const res of this.hanging) res.destroy();
    this.server?.closeAllConnections();
    await new Promise<void>((resolve) => this.server?.close(() => resolve()));
  }

  private answer(req: http.IncomingMessage, res: http.ServerResponse, body: string): void {
    res.setHeader('Access-Control-Allow-Origin', req.headers.origin ?? '*');
    res.setHeader('Access-Control-Allow-Headers', 'Content-Type, Authorization, x-user-id, Accept');
    res.setHeader('Access-Control-Allow-Methods', 'GET, POST, PUT, PATCH, DELETE, OPTIONS');
    if (req.method === 'OPTIONS') {
      res.writeHead(204);
      res.end();
      return;
    }
    const seen: SeenRequest = { method: req.method ?? '', url: req.url ?? '', headers: req.headers, body };
    this.seen.push(seen);
    const path = (req.url ?? '').split('?')[0];
    const handler = this.routes.get(`${req.method} ${path}`);
    const reply: Reply = handler ? handler(seen) : { status: 404, body: { success: false, message: '接口不存在' } };
    if (reply.hang) {
      this.hanging.add(res);
      if (reply.onClose) res.on('close', reply.onClose);
      return;
    }
    const text = reply.raw ?? JSON.stringify(reply.body ?? null);
    res.writeHead(reply.status ?? 200, { 'Content-Type': reply.raw !== undefined ? 'text/plain' : 'application/json' });
    res.end(text);
  }
}

/** A port that was free a moment ago: connecting to it fails at once. */
export async function closedPortOrigin(): Promise<string> {
  const s = http.createServer();
  await new Promise<void>((resolve) => s.listen(0, '127.0.0.1', resolve));
  const { port } = s.address() as AddressInfo;
  await new Promise<void>((resolve) => s.close(() => resolve()));
  return `http://127.0.0.1:${port}`;
}

// Points the clients at `server` for the file's tests and starts each test from a clean session.
export function servePlatformFrom(server: LoopbackServer): void {
  beforeAll(async () => {
    await server.start();
    globalThis.__LUMORA_TEST_PLATFORM_ORIGIN__ = server.origin;
  });
  afterAll(async () => {
    globalThis.__LUMORA_TEST_PLATFORM_ORIGIN__ = undefined;
    await server.stop();
  });
  beforeEach(() => {
    server.reset();
    localStorage.clear();
    rearmSessionExpiry();
  });
}
