// The content types of the AI creation factory: their cards, forms, option lists
// and creation tips. Plain data and small lookups, free of React.

import * as palette from '../palette';

export type ContentCategory =
  | 'xiaohongshu'
  | 'image-generation'
  | 'ecommerce-detail'
  | 'short-video'
  | 'smart-edit'
  | 'enterprise-video'
  | 'product-video'
  | 'store-tour-video'
  | 'cartoon-video'
  | 'digital-human'
  | 'person-mv-video'
  | 'ai-comic'
  | 'ai-sketch';

export type ContentKind = 'text' | 'image' | 'video' | 'mixed';
export type FieldKind = 'input' | 'textarea' | 'select' | 'multiSelect';

export interface Option {
  value: string;
  label: string;
}

export interface ExtraField {
  name: string;
  label: string;
  type: FieldKind;
  options?: Option[];
  placeholder?: string;
  required?: boolean;
  promptLabel: string;
}

export interface ContentTypeConfig {
  label: string;
  color: string;
  icon: string;
  description: string;
  type: ContentKind;
  needWordCount: boolean;
  needSize: boolean;
  needDuration: boolean;
  needUpload: boolean;
  needImageUrl: boolean;
  comingSoon?: boolean;
  extraFields: ExtraField[];
}

function opts(...labels: string[]): Option[] {
  return labels.map((label) => ({ value: label, label }));
}

export const PLATFORM_OPTIONS: Option[] = [
  { value: 'douyin', label: '抖音' },
  { value: 'bilibili', label: 'B站' },
  { value: 'wechat', label: '视频号' },
  { value: 'xiaohongshu', label: '小红书' },
  { value: 'kuaishou', label: '快手' },
  { value: 'youtube', label: 'YouTube' },
];

export interface VoiceOption extends Option {
  /** Alibaba voice spoken when a voice-over is added to a video. */
  voice: string;
  /** How the voice is named inside a request text. */
  promptLabel: string;
  dialect: boolean;
}

function voice(value: string, label: string, voiceName: string, promptLabel: string, dialect = false): VoiceOption {
  return { value, label, voice: voiceName, promptLabel, dialect };
}

export const VOICE_OPTIONS: VoiceOption[] = [
  voice('male-mandarin', '男声-普通话', 'Ethan', '男声普通话'),
  voice('female-mandarin', '女声-普通话', 'Cherry', '女声普通话'),
  voice('male-sichuan', '男声-四川话', 'Eric', '男声四川话', true),
  voice('female-sichuan', '女声-四川话', 'Sunny', '女声四川话', true),
  voice('male-cantonese', '男声-粤语', 'Rocky', '男声粤语'),
  voice('female-cantonese', '女声-粤语', 'Kiki', '女声粤语'),
  voice('male-english', '男声-英语', 'Aiden', '男声英语'),
  voice('female-english', '女声-英语', 'Jennifer', '女声英语'),
  voice('shanghai', '上海话(女)', 'Jada', '上海话（女声）', true),
  voice('beijing', '北京话(男)', 'Dylan', '北京话（男声）', true),
  voice('nanjing', '南京话(男)', 'Li', '南京话（男声）', true),
  voice('shaanxi', '陕西话(男)', 'Marcus', '陕西话（男声）', true),
  voice('minnan', '闽南语(男)', 'Roy', '闽南语（男声）', true),
  voice('tianjin', '天津话(男)', 'Peter', '天津话（男声）', true),
];

export const VOICEOVER_OPTIONS: Option[] = [{ value: 'none', label: '无配音' }, ...VOICE_OPTIONS];

export const DEFAULT_VOICE = 'female-mandarin';

export function voiceOption(value: unknown): VoiceOption | undefined {
  return VOICE_OPTIONS.find((v) => v.value === value);
}

export const BGM_OPTIONS: Option[] = [
  { value: 'none', label: '无背景音乐' },
  { value: 'happy', label: '欢快' },
  { value: 'relaxing', label: '舒缓' },
  { value: 'dynamic', label: '动感' },
  { value: 'sad', label: '悲伤' },
  { value: 'suspense', label: '悬疑' },
  { value: 'tech', label: '科技' },
  { value: 'classical', label: '古典' },
  { value: 'lyrical', label: '抒情' },
  { value: 'business', label: '商务' },
  { value: 'cheerful', label: '清新' },
];

export const SUBTITLE_OPTIONS: Option[] = [
  { value: 'none', label: '无字幕' },
  { value: 'chinese', label: '中文字幕' },
  { value: 'english', label: '英文字幕' },
  { value: 'bilingual', label: '中英双语' },
];

export const VIDEO_SIZE_OPTIONS: Option[] = [
  { value: '1080x1920', label: '竖屏 9:16 (1080x1920)' },
  { value: '1920x1080', label: '横屏 16:9 (1920x1080)' },
  { value: '1080x1080', label: '方形 1:1 (1080x1080)' },
];

export const IMAGE_SIZE_OPTIONS: Option[] = [
  { value: '1024x1024', label: '1024x1024 (方形)' },
  { value: '1024x768', label: '1024x768 (横版)' },
  { value: '768x1024', label: '768x1024 (竖版)' },
  { value: '1920x1080', label: '1920x1080 (全高清)' },
];

export interface OverlayOption extends Option {
  /** Wording put into the video request; empty for "none". */
  wording: string;
}

export const OVERLAY_OPTIONS: OverlayOption[] = [
  { value: 'none', label: '无横幅', wording: '' },
  { value: 'opening-title', label: '片头标题', wording: '视频开头居中显示大字标题，渐变蓝紫背景，持续3秒' },
  { value: 'lower-third', label: '人名标注条', wording: '画面底部有人名/职位信息标注条，深色半透明背景，约出现5秒' },
  { value: 'closing-credits', label: '片尾落款', wording: '视频结尾底部显示品牌落款和口号，淡入淡出效果' },
  { value: 'call-to-action', label: '行动号召', wording: '底部显示醒目红色行动号召按钮，引导用户点击' },
  { value: 'watermark', label: '水印', wording: '右下角半透明品牌水印"@LumoraAI"，全程显示' },
  { value: 'scene-divider', label: '场景分隔', wording: '场景切换时显示章节过渡提示文字' },
  { value: 'speech-bubble', label: '说话气泡', wording: '底部左侧显示对话气泡框，模拟角色说话' },
  { value: 'bullet-comment', label: '弹幕风格', wording: '画面顶部有弹幕文字从右到左飘过' },
  { value: 'brand-logo', label: '品牌角标', wording: '右上角显示品牌Logo角标，全程显示' },
  { value: 'progress-hint', label: '进度提示', wording: '显示"接下来"的进度提示文字' },
];

export interface BannerStyleOption extends Option {
  /** What the style looks like; empty for the automatic choice. */
  look: string;
}

export const BANNER_STYLE_OPTIONS: BannerStyleOption[] = [
  { value: 'auto', label: '自动推荐（按视频内容智能匹配）', look: '' },
  { value: 'minimal-white', label: '简约白', look: '白底黑字、留白多、高级简约' },
  { value: 'corporate-blue', label: '商务蓝', look: '深蓝底白字、线条规整、稳重专业' },
  { value: 'gradient-pop', label: '潮流渐变', look: '高饱和渐变色块、圆角大字、年轻活力' },
  { value: 'cyberpunk', label: '赛博朋克', look: '霓虹青紫配色、故障风描边、科技未来感' },
  { value: 'handwritten', label: '文艺手写', look: '手写字体、暖色纸张纹理、温柔文艺' },
  { value: 'retro-newsprint', label: '复古报刊', look: '米黄底色、衬线标题、报纸排版质感' },
  { value: 'neon-night', label: '霓虹夜店', look: '黑底霓虹灯管字、发光描边、夜色氛围' },
  { value: 'fresh-nature', label: '清新自然', look: '浅绿与米白配色、植物元素、清爽自然' },
];

export const STYLE_OPTIONS: Option[] = opts('专业', '活泼', '商务', '生活化', '科技感', '种草分享', '简约', '幽默');

function field(
  name: string,
  label: string,
  type: FieldKind,
  promptLabel: string,
  extra: { options?: Option[]; required?: boolean; placeholder?: string } = {},
): ExtraField {
  const record: ExtraField = { name, label, type, promptLabel };
  if (extra.options) record.options = extra.options;
  if (extra.required) record.required = true;
  record.placeholder = extra.placeholder ?? (type === 'select' || type === 'multiSelect' ? `请选择${promptLabel}` : `请输入${promptLabel}`);
  return record;
}

type Flags = Pick<ContentTypeConfig, 'needWordCount' | 'needUpload' | 'needImageUrl'>;

function config(
  label: string,
  color: string,
  icon: string,
  description: string,
  type: ContentKind,
  flags: Partial<Flags>,
  extraFields: ExtraField[],
  comingSoon = false,
): ContentTypeConfig {
  const record: ContentTypeConfig = {
    label,
    color,
    icon,
    description,
    type,
    needWordCount: flags.needWordCount ?? false,
    needSize: true,
    needDuration: type === 'video',
    needUpload: flags.needUpload ?? true,
    needImageUrl: flags.needImageUrl ?? false,
    extraFields,
  };
  if (comingSoon) record.comingSoon = true;
  return record;
}

const WORDS = { needWordCount: true };

export const CONTENT_TYPES: Readonly<Record<ContentCategory, ContentTypeConfig>> = {
  xiaohongshu: config('小红书图文', palette.rednote, 'book', '真人博主级写作，像闺蜜分享而非营销文案', 'mixed', WORDS, [
    field('noteStyle', '笔记风格', 'select', '笔记风格', { options: opts('干货教程', '种草推荐', '真实测评', 'Vlog式分享') }),
    field('targetAudience', '目标受众画像', 'textarea', '目标受众画像'),
  ]),
  'image-generation': config('图片生成', palette.darkOrange, 'picture', '照片级真实感，真实材质纹理、自然光照', 'image', {}, [
    field('composition', '构图/角度', 'input', '构图角度'),
    field('lighting', '光影/色调', 'input', '光影色调'),
    field('imageQuality', '质量要求', 'select', '质量要求', {
      options: [
        { value: 'standard', label: '标准质量（快速）' },
        { value: 'high', label: '高质量（更精细）' },
        { value: 'ultra', label: '超高质量（商用级）' },
      ],
    }),
    field('negativePrompt', '负向提示词（排除内容）', 'textarea', '负向提示词'),
  ]),
  'ecommerce-detail': config('电商详情页', palette.volcano, 'shop', '真人运营级，不堆砌模板化的套话', 'mixed', WORDS, [
    field('productName', '产品名称', 'input', '产品名称', { required: true }),
    field('coreSellingPoints', '核心卖点（3-5个）', 'textarea', '核心卖点'),
    field('targetGroup', '目标人群', 'input', '目标人群'),
    field('priceRange', '价格带', 'input', '价格带'),
    field('competitor', '竞品分析（链接或卖点）', 'textarea', '竞品分析'),
  ]),
  'short-video': config('短视频', palette.magenta, 'video', '真人拍摄级脚本，断句随机、有情绪起伏', 'video', WORDS, [
    field('emotionTone', '情感基调/创意主题', 'textarea', '情感基调'),
    field('shotRhythm', '镜头节奏', 'select', '镜头节奏', { options: opts('快剪电影级', '慢节奏文艺感', '故事叙事', '信息展示') }),
    field('referenceLink', '参考影片链接', 'input', '参考影片'),
    field('brandElement', '品牌元素（logo/配色）', 'textarea', '品牌元素'),
  ]),
  'smart-edit': config(
    '智能剪辑',
    palette.cyan,
    'scissor',
    '上传素材AI剪辑成片：自动理解素材、剪辑点识别、卡点编排、配音字幕BGM、本地FFmpeg合成',
    'video',
    {},
    [
      field('beatStyle', '卡点风格', 'select', '卡点风格', { options: opts('强节奏卡点', '舒缓叙事', '混剪快切', '剧情连贯') }),
      field('editPlatform', '目标平台', 'select', '目标平台', { options: PLATFORM_OPTIONS }),
    ],
  ),
  'enterprise-video': config('企业宣传视频', palette.geekblue, 'bank', '电影级宣传片，真实场景非摆拍', 'video', {}, [
    field('companyName', '企业名称', 'input', '企业名称', { required: true }),
    field('foundedTime', '成立时间/发展历程', 'input', '发展历程'),
    field('coreBusiness', '核心业务', 'textarea', '核心业务'),
    field('missionValues', '使命/愿景/价值观', 'textarea', '使命愿景价值观'),
    field('companyData', '企业核心数据', 'textarea', '企业核心数据'),
    field('companyStyle', '宣传片风格', 'select', '宣传片风格', { options: opts('大气恢弘', '温暖走心', '科技未来感', '纪录片写实风') }),
  ]),
  'product-video': config('产品宣传视频', palette.yellow, 'gift', '真人实拍级，像真人开箱而非3D渲染', 'video', {}, [
    field('productName', '产品名称', 'input', '产品名称', { required: true }),
    field('coreSellingPoints', '核心卖点（3-5个）', 'textarea', '核心卖点'),
    field('targetPrice', '目标定价/价格带', 'input', '目标定价'),
    field('targetUser', '目标用户画像', 'textarea', '目标用户画像'),
    field('conversionGoal', '转化目标', 'select', '转化目标', { options: opts('加购', '下单', '留资', '关注') }),
    field('videoRhythm', '视频节奏', 'select', '视频节奏', { options: opts('快节奏冲击感', '温情叙事', '科技质感', '生活化场景') }),
  ]),
  'store-tour-video': config('探店视频', palette.green, 'environment', '真人Vlog级，真实评价有好有坏', 'video', WORDS, [
    field('storeName', '店铺名称', 'input', '店铺名称', { required: true }),
    field('storeAddress', '店铺地址', 'input', '店铺地址'),
    field('storeType', '店铺类型', 'input', '店铺类型'),
    field('perCapitaPrice', '人均消费', 'input', '人均消费'),
    field('featuredItems', '特色菜品/服务', 'textarea', '特色菜品服务'),
    field('storeTourStyle', '探店风格', 'select', '探店风格', { options: opts('真诚种草', '客观测评', 'Vlog式', '攻略型') }),
    field('visitInfo', '探店日期和天气', 'input', '探店日期和天气'),
  ]),
  'cartoon-video': config('萌宠卡通短视频', palette.magenta, 'smile', '照片级卡通渲染，配音用真人声', 'video', WORDS, [
    field('petSetting', '宠物类型/角色设定', 'input', '角色设定', { required: true }),
    field('storyTheme', '剧情主题', 'textarea', '剧情主题'),
    field('animationStyle', '动画风格', 'select', '动画风格', { options: opts('2D卡通渲染', '3D萌系建模', '手绘风', 'Flat Design') }),
    field('targetAudience', '目标受众', 'select', '目标受众', { options: opts('儿童', '年轻人', '全年龄') }),
  ]),
  'digital-human': config(
    '数字人短视频',
    palette.cyan,
    'user',
    '拟真级口播，肉眼无法分辨AI',
    'video',
    { needWordCount: true, needUpload: false, needImageUrl: true },
    [
      field('humanLook', '数字人形象偏好', 'select', '数字人形象', { options: opts('真人写实', '动漫风格') }),
      field('humanGender', '性别', 'select', '数字人性别', {
        options: [
          { value: 'male', label: '男' },
          { value: 'female', label: '女' },
        ],
      }),
      field('humanAge', '年龄感', 'select', '数字人年龄感', { options: opts('青年', '中年', '老年') }),
      field('humanOutfit', '着装风格', 'input', '数字人着装'),
      field('speechScript', '口播文案', 'textarea', '口播文案'),
      field('targetPlatform', '目标平台', 'select', '目标平台', { options: PLATFORM_OPTIONS }),
    ],
  ),
  'person-mv-video': config('真人MV视频', palette.purple, 'customer-service', '真人演唱级，无美颜滤镜自然光拍摄', 'video', {}, [
    field('songName', '歌曲名称', 'input', '歌曲名称', { required: true }),
    field('songStyle', '歌曲风格', 'select', '歌曲风格', { options: opts('流行', '民谣', '摇滚', 'R&B', '说唱', '国风', '电子', '轻音乐') }),
    field('singer', '演唱者', 'input', '演唱者'),
    field('mvType', 'MV类型', 'select', 'MV类型', { options: opts('故事叙事型', '视觉美学型', '生活记录型', '创意概念型') }),
    field('lyrics', '歌词文本（或音频链接）', 'textarea', '歌词文本'),
    field('sceneSuggestion', '拍摄场景建议', 'textarea', '拍摄场景建议'),
  ]),
  'ai-comic': config('AI漫剧', palette.crimson, 'read', 'AI漫剧与短剧视频创作，功能预留，敬请期待', 'video', {}, [], true),
  'ai-sketch': config('AI短剧', palette.crimson, 'read', 'AI短剧视频创作，功能预留，敬请期待', 'video', {}, [], true),
};

export interface LandingCard {
  category: ContentCategory;
  title: string;
  text: string;
  color: string;
  icon: string;
  comingSoon: boolean;
}

const LANDING_ORDER: ContentCategory[] = [
  'xiaohongshu',
  'image-generation',
  'ecommerce-detail',
  'short-video',
  'smart-edit',
  'enterprise-video',
  'product-video',
  'store-tour-video',
  'cartoon-video',
  'digital-human',
  'person-mv-video',
  'ai-comic',
];

export const COMING_SOON_MESSAGE = '该功能正在开发中，敬请期待！';

export const LANDING_CARDS: readonly LandingCard[] = LANDING_ORDER.map((category) => {
  const c = CONTENT_TYPES[category];
  return {
    category,
    title: category === 'ai-comic' ? 'AI漫剧/短剧' : c.label,
    text: c.description,
    color: c.color,
    icon: c.icon,
    comingSoon: !!c.comingSoon,
  };
});

export function isCategory(value: unknown): value is ContentCategory {
  return typeof value === 'string' && Object.prototype.hasOwnProperty.call(CONTENT_TYPES, value);
}

export function contentType(category: string): ContentTypeConfig | undefined {
  return isCategory(category) ? CONTENT_TYPES[category] : undefined;
}

export function typeLabel(category: string): string {
  return contentType(category)?.label ?? category;
}

const TEMPLATE_OF: Partial<Record<ContentCategory, string>> = {
  xiaohongshu: 'xiaohongshu',
  'image-generation': 'image',
  'ecommerce-detail': 'ecommerce',
  'short-video': 'shortVideo',
  'smart-edit': 'smartEdit',
  'enterprise-video': 'enterpriseVideo',
  'product-video': 'productVideo',
  'store-tour-video': 'storeTour',
  'person-mv-video': 'personMv',
  'cartoon-video': 'cartoonVideo',
  'digital-human': 'digitalHuman',
};

/** The pipeline template a category runs; anything unmapped runs the short-video one. */
export function templateFor(category: string): string {
  return (isCategory(category) && TEMPLATE_OF[category]) || 'shortVideo';
}

export function isVideoKind(category: string): boolean {
  return contentType(category)?.type === 'video';
}

/** A chosen material: a platform address once uploaded, a local path in the desktop window. */
export interface FactoryFile {
  uid: string;
  name: string;
  url?: string;
  path?: string;
}

export type GenerationMode = 'full' | 'script';

export interface FactoryValues {
  description?: string;
  files?: FactoryFile[];
  imageUrl?: string;
  wordCount?: number;
  size?: string;
  duration?: number;
  voiceover?: string;
  subtitle?: string;
  bgm?: string;
  overlayBanners?: string[];
  bannerStyle?: string;
  style?: string;
  requirements?: string;
  count?: number;
  mode?: GenerationMode;
  [extra: string]: unknown;
}

export function initialValues(category: string): FactoryValues {
  const video = isVideoKind(category);
  return {
    count: 1,
    wordCount: 300,
    size: video ? '1920x1080' : '1024x1024',
    duration: 30,
    style: '专业',
    voiceover: DEFAULT_VOICE,
    subtitle: 'chinese',
    bgm: 'dynamic',
    mode: 'full',
  };
}

export const MODE_TOOLTIP = '快速模式仅生成脚本/文案，完整生成执行图片/视频全链路（默认）';
export const UPLOAD_HINT = '支持 JPG/PNG 图片、MP4 视频、PDF/Word/TXT 文档；单个文件 ≤ 100MB，最多 10 个';
export const MAX_FILES = 10;
export const MAX_FILE_BYTES = 100 * 1024 * 1024;

export function descriptionLabel(category: string): string {
  return isVideoKind(category) ? '视频描述' : '内容描述';
}

export function requiredMessage(f: ExtraField): string {
  return `请输入${f.label}`;
}

export interface CreationTips {
  scenarios: string[];
  platforms: string[];
  taboos: string[];
}

export const CREATION_TIPS: Readonly<Record<string, CreationTips>> = {
  xiaohongshu: {
    scenarios: [
      '产品种草笔记（素人/达人视角）',
      '生活方式分享（穿搭/美食/旅行/美妆）',
      '好物测评与对比推荐',
      '教程类干货笔记',
      '探店打卡类图文',
    ],
    platforms: ['小红书', '微博图文', '绿洲'],
    taboos: [
      '严禁使用"最""第一""顶级"等绝对化用语',
      '严禁虚构使用体验或伪造前后对比',
      '严禁未标注的硬广与私信导流',
      '严禁医疗、功效类夸大承诺',
      '严禁搬运他人图片与文案',
      '严禁诱导点赞、收藏、关注',
    ],
  },
  image: {
    scenarios: ['商品主图与海报', '社交媒体配图', '品牌视觉素材', '活动宣传图', '文章头图与插画'],
    platforms: ['小红书', '微博', '公众号', '电商平台'],
    taboos: [
      '严禁生成真实公众人物肖像',
      '严禁侵犯他人商标与版权形象',
      '严禁色情、暴力、血腥画面',
      '严禁伪造新闻照片或证件',
      '严禁涉政敏感元素',
      '严禁误导性的产品效果图',
    ],
  },
  ecommerce: {
    scenarios: ['新品上架详情页', '爆款商品卖点重写', '大促活动详情页', '跨境商品本地化', '直播间商品介绍'],
    platforms: ['淘宝/天猫', '京东', '拼多多', '抖音电商'],
    taboos: [
      '严禁使用广告法禁用的绝对化用语',
      '严禁虚假宣传功效与资质',
      '严禁虚构价格与虚假折扣',
      '严禁贬低竞品',
      '严禁盗用他人商品图',
      '严禁未经证实的认证与检测结论',
    ],
  },
  shortVideo: {
    scenarios: ['品牌故事短片', '产品种草短视频', '知识科普短视频', '热点话题创意', '剧情类短视频'],
    platforms: ['抖音', '快手', '视频号', 'B站'],
    taboos: [
      '严禁使用未授权的音乐与影视片段',
      '严禁标题党与虚假信息',
      '严禁危险动作示范',
      '严禁低俗、擦边内容',
      '严禁未标注的商业推广',
      '严禁侵犯他人肖像权',
    ],
  },
  smartEdit: {
    scenarios: ['活动现场混剪', '产品素材成片', 'Vlog素材剪辑', '门店日常合集', '课程片段精剪'],
    platforms: ['抖音', '视频号', '小红书', 'B站'],
    taboos: [
      '严禁使用未授权的素材与音乐',
      '严禁剪辑拼接歪曲原意',
      '严禁删除必要的AI生成标识',
      '严禁含有他人隐私的画面未经处理',
      '严禁低俗与引战内容',
      '严禁虚假对比与效果演示',
    ],
  },
  enterpriseVideo: {
    scenarios: ['企业形象宣传片', '招商加盟介绍', '周年庆与发布会', '招聘宣传', '展会展播'],
    platforms: ['官网', '视频号', 'LinkedIn', 'B站'],
    taboos: [
      '严禁虚构企业资质与荣誉',
      '严禁夸大经营数据',
      '严禁使用未授权的客户标识',
      '严禁使用国家机关名义背书',
      '严禁涉政敏感表述',
      '严禁未经同意出镜员工肖像',
    ],
  },
  productVideo: {
    scenarios: ['新品发布', '开箱体验', '功能演示', '使用场景种草', '直播切片'],
    platforms: ['抖音', '快手', '视频号', '淘宝逛逛'],
    taboos: [
      '严禁夸大产品功效',
      '严禁伪造使用前后对比',
      '严禁虚假价格与库存紧张暗示',
      '严禁贬低竞品',
      '严禁绝对化用语',
      '严禁未标注的广告',
    ],
  },
  storeTour: {
    scenarios: ['餐厅探店', '酒店民宿体验', '景区打卡', '休闲娱乐门店', '新店开业宣传'],
    platforms: ['抖音', '小红书', '大众点评', '视频号'],
    taboos: [
      '严禁收费不标注的软广',
      '严禁虚假好评与刷单暗示',
      '严禁恶意差评',
      '严禁拍摄他人未授权正脸',
      '严禁宣传野生动物菜品',
      '严禁浪费食物的表演',
    ],
  },
  personMv: {
    scenarios: ['原创歌曲MV', '翻唱作品', '婚礼与纪念MV', '品牌主题曲', '毕业季MV'],
    platforms: ['抖音', 'B站', 'QQ音乐', '网易云音乐'],
    taboos: [
      '严禁使用未授权的歌曲与伴奏',
      '严禁冒用他人声音与形象',
      '严禁低俗舞蹈与擦边画面',
      '严禁涉政与宗教敏感元素',
      '严禁歌词宣扬暴力与违法',
      '严禁未标注的AI合成人声',
    ],
  },
  cartoonVideo: {
    scenarios: ['萌宠日常故事', '儿童科普动画', '品牌吉祥物短片', '节日祝福动画', '表情包短剧'],
    platforms: ['抖音', '快手', 'B站', '视频号'],
    taboos: [
      '严禁虐待动物情节',
      '严禁对儿童不适宜的内容',
      '严禁侵权的卡通形象',
      '严禁恐怖惊吓画面',
      '严禁诱导未成年人消费',
      '严禁低俗笑料',
    ],
  },
  digitalHuman: {
    scenarios: ['知识口播', '产品讲解', '企业通知播报', '课程讲师', '新闻资讯播报'],
    platforms: ['抖音', '视频号', '快手', 'B站'],
    taboos: [
      '严禁未经授权使用他人照片生成数字人',
      '严禁冒充真人身份误导观众',
      '严禁删除AI生成标识',
      '严禁发布未经证实的信息',
      '严禁金融理财类违规荐股',
      '严禁医疗健康类违规宣传',
    ],
  },
};

export function creationTips(category: string): CreationTips | undefined {
  return CREATION_TIPS[templateFor(category)];
}
