// QR codes hold the address a phone opens; without the operator's public origin it is this
// machine's own, and the pages say so.

export const LOCAL_ONLY_QR = '未设置公网地址，二维码仅可在本机打开，请联系运营方配置';

/** Whether an answer says its QR addresses reach only this computer. */
export function localOnly(answer: { publicOriginMissing?: unknown } | null | undefined): boolean {
  return answer?.publicOriginMissing === true;
}
