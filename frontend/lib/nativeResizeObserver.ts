// Stands in for resize-observer-polyfill in the browser bundle: that package returns the
// browser's own ResizeObserver wherever one exists, and every web view the app runs in has one.
export default globalThis.ResizeObserver;
