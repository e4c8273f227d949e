// Which area a visitor may enter, and the texts of a refusal.

import type { Role } from '../session';

export type Area = 'customer' | 'agent' | 'admin';

export interface RefusalText {
  title: string;
  subTitle: string;
  action: string;
  to: string;
}

/** What an area's layout does with the signed-in user: wait, show the area, refuse, or send away. */
export type AreaAccess =
  | { kind: 'wait' }
  | { kind: 'pass' }
  | { kind: 'refuse'; refusal: RefusalText }
  | { kind: 'redirect'; to: string; toast?: string };

const SIGN_IN_FIRST: RefusalText = { title: '请先登录', subTitle: '请登录后再访问此页面', action: '返回登录', to: '/login' };

// Each area keeps its own way of turning people away: the customer and administrator areas show
// a refusal with one way out, the agent area sends them off.
export function areaAccess(area: Area, loading: boolean, role: Role | null | undefined): AreaAccess {
  if (area === 'customer') {
    if (loading) return { kind: 'wait' };
    if (!role) return { kind: 'refuse', refusal: SIGN_IN_FIRST };
    if (role !== 'customer' && role !== 'admin') {
      return { kind: 'refuse', refusal: { title: '无权限访问', subTitle: '您没有权限访问客户后台', action: '返回代理商后台', to: '/agent/dashboard' } };
    }
    return { kind: 'pass' };
  }
  if (area === 'agent') {
    if (loading) return { kind: 'wait' };
    if (!role) return { kind: 'redirect', to: '/login' };
    if (role !== 'agent' && role !== 'admin') return { kind: 'redirect', to: '/', toast: '您没有权限访问代理商后台' };
    return { kind: 'pass' };
  }
  if (loading) return { kind: 'wait' };
  if (role !== 'admin') {
    return {
      kind: 'refuse',
      refusal: {
        title: '无权限访问',
        subTitle: '您没有权限访问管理员后台，请使用管理员账号登录或切换到正确的角色。',
        action: '返回登录',
        to: '/login',
      },
    };
  }
  return { kind: 'pass' };
}
