// The help centre's questions and guides.

export interface FaqEntry {
  category: string;
  question: string;
  answer: string;
}

export const FAQ_CATEGORIES = ['账号与登录', 'AI创作', '获客与招聘', '套餐与费用', '桌面版'];

export const FAQS: FaqEntry[] = [
  { category: '账号与登录', question: '如何开通账号？', answer: 'LumoraAI 不支持自主注册。请联系您的服务代理商或平台管理员开通，开通后使用手机号和初始密码登录。' },
  { category: '账号与登录', question: '忘记密码怎么办？', answer: '请联系为您开通账号的代理商重置密码；重置后请尽快在“安全设置”中修改为自己的密码。' },
  { category: '账号与登录', question: '为什么会提示“登录已过期”？', answer: '登录令牌有有效期，过期或在其他地方修改密码后需要重新登录，这是为了保护您的账号安全。' },
  { category: 'AI创作', question: 'AI 创作的内容可以直接商用吗？', answer: '可以用于您自己的业务宣传，但请自行审核内容是否符合平台规则与广告法，AI 生成的内容会按规定加注标识。' },
  { category: 'AI创作', question: '可以使用自己的大模型密钥吗？', answer: '可以。在“设置 → API 设置”中填写服务商密钥后，创作将优先使用您自己的额度。' },
  { category: '获客与招聘', question: '授权平台账号安全吗？', answer: '授权通过平台官方扫码完成，我们不保存您的平台登录密码，您可以随时在“平台账号授权”中解除绑定。' },
  { category: '获客与招聘', question: '自动招聘会替我回复候选人吗？', answer: '自动招聘按您设置的条件搜索候选人并发送招呼语，后续沟通建议由招聘人员亲自跟进。' },
  { category: '套餐与费用', question: '如何升级套餐？', answer: '在“账号 → 套餐管理”中选择套餐并提交申请，系统会生成订阅工单，由代理商为您办理。' },
  { category: '套餐与费用', question: '用量超出后会怎样？', answer: '超出套餐额度后相关功能会暂停，已生成的内容不受影响；升级或续费后即可恢复。' },
  { category: '桌面版', question: '桌面版剪辑需要安装什么？', answer: '视频合成使用本机的 FFmpeg。未安装时，桌面版会提示下载地址，安装后重启即可使用。' },
  { category: '桌面版', question: '关闭窗口后程序还在运行吗？', answer: '关闭窗口只会隐藏到系统托盘；如需完全退出，请在托盘图标的菜单中选择“退出”。' },
];

export const GUIDES = [
  { title: '第一次登录', steps: ['选择账号类型并输入手机号与密码', '登录后进入“数据总览”了解各模块', '在“安全设置”中修改初始密码'] },
  { title: '创作第一条短视频', steps: ['进入“AI创作工厂”选择模板', '填写主题与要求，按步骤生成脚本、配图和配音', '在“内容中心”预览并下载成品'] },
  { title: '开始获客', steps: ['在“平台账号授权”中扫码绑定账号', '在“获客任务”中设置目标与渠道', '在“潜客发现”中查看评分并跟进'] },
];

/** Picks the answer whose question shares the most characters with the visitor's text. */
export function cannedReply(text: string): string {
  const query = text.trim();
  if (!query) return '请描述您遇到的问题，例如“如何开通账号”。';
  let best: FaqEntry | null = null;
  let bestScore = 0;
  for (const f of FAQS) {
    const score = Array.from(new Set(query)).filter((ch) => /[\u4e00-\u9fa5A-Za-z0-9]/.test(ch) && f.question.includes(ch)).length;
    if (score > bestScore) {
      best = f;
      bestScore = score;
    }
  }
  return best && bestScore >= 2
    ? best.answer
    : '暂时没有找到相关答案。您可以在下方留言，或登录后在“我的工单”中提交问题，我们会在工作时间内回复。';
}
