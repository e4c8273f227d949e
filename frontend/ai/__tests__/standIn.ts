// A real HTTP server on 127.0.0.1 that the AI tests program with answers and read back.

import http from 'node:http';
import type { AddressInfo } from 'node:net';

export interface Seen {
  method: string;
  path: string;
  headers: http.IncomingHttpHeaders;
  body: any;
}

const REPLY = Symbol('reply');

export type Answer = { [REPLY]: true; status: number; body: unknown };

/** An answer with an explicit HTTP status; any other route value is a 200 JSON body. */
export function reply(status: number, body: unknown): Answer {
  return { [REPLY]: true, status, body };
}
type Route = (req: Seen) => Answer | unknown;

/**
 * A real HTTP server on 127.0.0.1 with scripted answers, standing in for the
 * platform server and the AI providers. Routes are "METHOD /path" (query kept
 * apart); a route returning a plain value answers 200 with it as JSON; reply() sets
 * another status.
 */
export class StandIn {
  readonly seen: Seen[] = [];
  private readonly routes = new Map<string, Route>();
  private server: http.Server | null = null;
  origin = '';

  on(route: string, answer: Route): this {
    this.routes.set(route, answer);
    return this;
  }

  calls(route: string): Seen[] {
    const [method, path] = route.split(' ');
    return this.seen.filter((s) => s.method === method && s.path === path);
  }

  reset(): void {
    this.routes.clear();
    this.seen.length = 0;
  }

  async start(): Promise<void> {
    this.server = http.createServer((req, res) => {
      // The platform clients send through XMLHttpRequest, which jsdom checks like a browser.
      res.setHeader('Access-Control-Allow-Origin', req.headers.origin ?? '*');
      res.setHeader('Access-Control-Allow-Headers', 'Content-Type, Authorization, x-user-id, Accept');
      res.setHeader('Access-Control-Allow-Methods', 'GET, POST, PUT, PATCH, DELETE, OPTIONS');
      if (req.method === 'OPTIONS') {
        res.statusCode = 204;
        res.end();
        return;
      }
      const chunks: Buffer[] = [];
      req.on('data', (c: Buffer) => chunks.push(c));
      req.on('end', () => {
        const raw = Buffer.concat(chunks).toString('utf8');
        let body: unknown = raw;
        try {
          body = raw ? JSON.parse(raw) : null;
        } catch {
          // kept as text
        }
        const path = (req.url ?? '/').split('?')[0];
        const seen: Seen = { method: req.method ?? 'GET', path, headers: req.headers, body };
        this.seen.push(seen);
        const route = this.routes.get(`${seen.method} ${path}`);
        let answer: Answer = reply(404, { success: false, message: 'no route' });
        if (route) {
          const out = route(seen);
          answer = out && typeof out === 'object' && REPLY in out ? (out as Answer) : reply(200, out);
        }
        res.statusCode = answer.status ?? 200;
        res.setHeader('Content-Type', 'application/json');
        res.end(JSON.stringify(answer.body ?? null));
      });
    });
    await new Promise<void>((resolve) => this.server!.listen(0, '127.0.0.1', resolve));
    this.origin = `http://127.0.0.1:${(this.server.address() as AddressInfo).port}`;
  }

  async stop(): Promise<void> {
    this.server?.closeAllConnections();
    await new Promise<void>((resolve) => this.server?.close(() => resolve()));
  }
}
