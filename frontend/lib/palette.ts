// Every colour the pages use, by role; components read them as `palette.<role>`
// (`import * as palette`), never as literals.

// brand
export const primary = '#6D28D9';
export const primaryDeep = '#5B21B6';
export const primaryDarker = '#4C1D95';
export const violet = '#7C3AED';
export const violetLight = '#8B5CF6';
export const purple = '#722ED1';
export const primaryTint = 'rgba(109,40,217,0.12)';
export const primarySelected = 'rgba(124,58,237,0.28)';
// text
export const text = '#1F1B2E';
export const textSecondary = '#5D5873';
// Tertiary and description text: the lightest grey that still reads at 4.5:1 on white.
export const textMuted = '#6B6680';
export const textGrey = '#666';
// surfaces and lines
export const white = '#fff';
export const black = '#000';
export const layout = '#F4F1FA';
export const border = '#E5D9F5';
export const borderSoft = '#EDE7F8';
export const lavender = '#F8F5FD';
export const lavenderTint = '#F5F0FF';
export const lavenderDeep = '#EFE7FD';
export const lavenderMid = '#EDE4FB';
export const sider = '#1E1533';
export const siderDeep = '#160F26';
export const siderTrigger = '#2A1F45';
export const dangerOnDark = '#FCA5A5';
export const headerGlass = 'rgba(255,255,255,0.82)';
export const onDark = 'rgba(255,255,255,0.65)';
export const onDarkStrong = 'rgba(255,255,255,0.75)';
export const onDarkFaint = 'rgba(255,255,255,0.12)';
export const mask = 'rgba(0, 0, 0, 0.58)';
export const panel = '#f5f5f5';
export const panelLight = '#fafafa';
export const panelBlueGrey = '#f5f7fa';
export const panelCode = '#f6f8fa';
// status
// Darker than the first design's #16A34A, which read at 3.3:1 as text on white.
export const success = '#15803D';
export const warning = '#F59E0B';
export const error = '#DC2626';
export const green = '#52c41a';
export const greenTint = '#f6ffed';
export const greenBorder = '#b7eb8f';
export const orange = '#fa8c16';
export const orangeTint = '#fff7e6';
export const gold = '#faad14';
export const yellow = '#fadb14';
export const red = '#ff4d4f';
export const redTint = '#fff2f0';
export const redStrong = '#f5222d';
export const crimson = '#a8071a';
export const volcano = '#fa541c';
export const darkOrange = '#ff8c00';
export const magenta = '#eb2f96';
export const pink = '#ff6b9d';
export const pinkLight = '#ff9bb5';
export const rednote = '#ff2442';
export const wechat = '#07c160';
export const cyan = '#13c2c2';
export const geekblue = '#2f54eb';
export const blueTint = '#f0f5ff';
export const blueLight = '#e6f7ff';
// Unread rows: light enough that red text on them still reads at 4.5:1.
export const blueFaint = '#F5FAFF';
export const blueSoft = '#69b1ff';
export const grey = '#8c8c8c';
// Text of antd's preset tags (`<Tag color="green">`): the seventh shade of these hues reads
// below 4.5:1 on the tag's own tint, so their text takes a darker shade.
export const tagText = {
  green7: '#237804',
  orange7: '#ad4e00',
  cyan7: '#006d75',
  gold7: '#874d00',
  volcano7: '#ad2102',
  lime7: '#3f6600',
  yellow7: '#876800',
};
