export interface FirstLoadRow {
  route: string;
  bytes: number;
  kB: number;
}
export const DEFAULT_OUT: string;
export function firstLoad(out?: string): FirstLoadRow[];
