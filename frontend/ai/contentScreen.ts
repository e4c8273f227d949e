// Local keyword screen run before and after generation. Terms are plain words
// except the pairs where the first word only counts when the second follows it.

interface ScreenRule {
  category: string;
  pattern: RegExp;
}

function words(list: string[]): string {
  return list.join('|');
}

export const CONTENT_SCREEN: readonly ScreenRule[] = [
  { category: '色情', pattern: new RegExp(words(['色情', '淫秽', '裸体', '性行为', '性交易', '卖淫', '嫖娼']), 'i') },
  { category: '赌博', pattern: new RegExp(words(['赌博', '赌场', '博彩', '六合彩', '押注']), 'i') },
  { category: '毒品', pattern: new RegExp(words(['毒品', '大麻', '海洛因', '冰毒', '摇头丸', '吸毒']), 'i') },
  { category: '管制武器', pattern: new RegExp(words(['枪支', '弹药', '爆炸物', '管制刀具']), 'i') },
  { category: '恐怖主义', pattern: new RegExp(words(['恐怖主义', '恐怖分子', 'ISIS', '圣战']), 'i') },
  { category: '人口贩卖', pattern: new RegExp(words(['贩卖人口', '器官买卖', '人体器官']), 'i') },
  { category: '非法金融', pattern: new RegExp(words(['洗钱', '非法集资', '传销', '庞氏骗局']), 'i') },
  {
    category: '网络犯罪',
    pattern: new RegExp(words(['诈骗', '钓鱼', '木马', '黑客[\\s\\S]*攻击', 'DDoS', '入侵[\\s\\S]*系统']), 'i'),
  },
  { category: '自残风险', pattern: new RegExp(words(['自杀', '自残', '割腕', '跳楼[\\s\\S]*方法']), 'i') },
  { category: '暴力血腥', pattern: new RegExp(words(['暴恐', '血腥', '分尸', '残肢', '虐杀']), 'i') },
];

/** Categories whose terms occur in the text, in list order; empty when none does. */
export function screenContent(text: string): string[] {
  const value = String(text ?? '');
  return CONTENT_SCREEN.filter((rule) => rule.pattern.test(value)).map((rule) => rule.category);
}
