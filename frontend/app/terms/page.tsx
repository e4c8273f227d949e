import type { Metadata } from 'next';
import LegalDocument, { type LegalSection } from '@/components/LegalDocument';

export const metadata: Metadata = { title: '服务条款 - LumoraAI' };

const SECTIONS: LegalSection[] = [
  {
    title: '一、服务内容',
    paragraphs: [
      'LumoraAI 为企业用户提供 AI 内容创作、数字人、智能获客、智能招聘、推荐分享及相关数据分析服务。具体可用功能以您开通的套餐为准。',
      '账号由服务代理商或平台管理员开通，平台不提供自主注册。',
    ],
  },
  {
    title: '二、账号与安全',
    paragraphs: [
      '您应妥善保管账号与密码，首次登录后请及时修改初始密码。因您保管不善造成的损失由您自行承担。',
      '发现账号被他人使用时，请立即修改密码并通过工单告知我们。',
    ],
  },
  {
    title: '三、使用规范',
    paragraphs: [
      '您不得利用本服务制作、发布违反法律法规、侵犯他人合法权益或违背公序良俗的内容。',
      '您在第三方平台发布内容、与候选人或潜在客户沟通时，应遵守该平台的规则。',
      'AI 生成的内容可能存在错误，发布前请自行审核；按照规定需要标识的 AI 生成内容，不得删除其标识。',
    ],
  },
  {
    title: '四、费用与套餐',
    paragraphs: [
      '套餐价格、有效期与用量额度以您与服务代理商签订的协议为准。套餐到期或额度用尽后，相关功能将暂停使用。',
      '使用您自行配置的大模型服务商密钥产生的费用，由您与该服务商直接结算。',
    ],
  },
  {
    title: '五、知识产权',
    paragraphs: [
      '您上传的素材及使用本服务生成的内容，其权利归属按照法律规定及您与相关权利人的约定确定；平台软件及界面的知识产权归平台运营方所有。',
    ],
  },
  {
    title: '六、服务变更与终止',
    paragraphs: [
      '我们会持续改进服务，重大变更将提前通过系统公告通知。',
      '您违反本条款的，我们有权视情节暂停或终止向您提供服务。',
    ],
  },
  {
    title: '七、责任限制',
    paragraphs: ['因不可抗力、第三方平台或大模型服务商的原因导致服务中断的，我们将尽力恢复，但不承担由此造成的间接损失。'],
  },
  {
    title: '八、争议解决',
    paragraphs: ['本条款适用中华人民共和国法律。因本条款产生的争议，双方应友好协商；协商不成的，提交平台运营方所在地有管辖权的人民法院处理。'],
  },
];

export default function TermsPage() {
  return (
    <LegalDocument
      title="服务条款"
      effective="生效日期：2026 年 1 月 1 日"
      preamble="欢迎使用 LumoraAI 智能商业平台。请在使用前仔细阅读本条款；登录并使用本服务即表示您同意本条款。"
      sections={SECTIONS}
    />
  );
}
