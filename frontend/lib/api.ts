// The session module: storage helpers plus the shared axios client as default.
export {
  getAuthToken,
  setAuthToken,
  removeAuthToken,
  getUserInfo,
  setUserInfo,
  expireSession,
  rearmSessionExpiry,
} from './session';
export { default } from './apiClient';
