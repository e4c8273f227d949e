import type { Metadata } from 'next';
import * as palette from '@/lib/palette';

export const metadata: Metadata = { title: '隐私政策 - LumoraAI' };

const SECTIONS: Array<{ title: string; paragraphs: string[] }> = [
  {
    title: '一、我们收集的信息',
    paragraphs: [
      '账号信息：开通账号时由您的服务代理商或平台管理员登记的手机号、姓名、公司名称，以及您在个人中心补充的邮箱等资料。',
      '使用信息：登录时间、操作日志、各功能的调用次数与用量，用于计费、排查问题和保障账号安全。',
      '您提交的内容：创作所用的主题、文案、图片、音视频素材，工单与留言内容。',
      '授权信息：您主动授权的第三方平台账号的公开资料与授权凭证，不包括第三方平台的登录密码。',
    ],
  },
  {
    title: '二、我们如何使用信息',
    paragraphs: [
      '提供和改进您开通的各项服务，包括内容生成、获客、招聘与推荐分享。',
      '验证身份、防范盗号与滥用，在发现异常登录时要求您重新登录。',
      '统计用量并向您和您的服务代理商展示账单与用量报表。',
      '我们不会将您的信息用于与上述目的无关的用途，也不会出售您的个人信息。',
    ],
  },
  {
    title: '三、AI 服务商与第三方',
    paragraphs: [
      '为完成 AI 创作，您提交的提示词与素材会发送给您选择或平台配置的大模型服务商处理。请勿在提示词中填写身份证号、银行卡号等敏感信息。',
      '您在“API 设置”中填写的服务商密钥仅用于以您的名义调用该服务商，桌面版将其保存在操作系统的凭据库中。',
    ],
  },
  {
    title: '四、信息的存储与保护',
    paragraphs: [
      '信息存储于中华人民共和国境内。密码以加盐哈希形式保存，平台工作人员无法查看您的明文密码。',
      '登录令牌设有有效期，退出登录或修改密码后原令牌立即失效。',
      '账号注销后，我们将在法律法规要求的期限届满后删除或匿名化处理您的个人信息。',
    ],
  },
  {
    title: '五、您的权利',
    paragraphs: [
      '您可以在个人中心查看和更正个人资料，在“安全设置”中修改密码，在“平台账号授权”中解除第三方授权。',
      '如需复制、删除个人信息或注销账号，请通过“我的工单”提交申请，我们将在 15 个工作日内答复。',
    ],
  },
  {
    title: '六、政策更新',
    paragraphs: ['本政策更新时，我们会通过系统公告提示您。更新后继续使用服务，即表示您同意更新后的内容。'],
  },
];

export default function PrivacyPage() {
  return (
    <article style={{ background: palette.white, borderRadius: 12, padding: '32px 40px', lineHeight: 1.8 }}>
      <h1 style={{ marginTop: 0 }}>隐私政策</h1>
      <p style={{ color: palette.textSecondary }}>生效日期：2026 年 1 月 1 日</p>
      <p>
        LumoraAI 智能商业平台（以下简称“我们”）重视您的个人信息保护。本政策说明我们在您使用网页端与桌面版服务时如何收集、使用、存储和保护您的信息。
      </p>
      {SECTIONS.map((s) => (
        <section key={s.title}>
          <h2 style={{ fontSize: 18 }}>{s.title}</h2>
          {s.paragraphs.map((p) => (
            <p key={p}>{p}</p>
          ))}
        </section>
      ))}
    </article>
  );
}
