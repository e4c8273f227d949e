const path = require('node:path');

// antd, its style helpers and the export's style registry share one copy of
// @ant-design/cssinjs, and with it one style cache.
const antdDir = path.dirname(require.resolve('antd/package.json'));
const cssinjsDir = path.dirname(require.resolve('@ant-design/cssinjs/package.json', { paths: [antdDir] }));

/** @type {import('next').NextConfig} */
const nextConfig = {
  // The desktop host serves the export from memory: every route is R/index.html + R/index.txt.
  output: 'export',
  trailingSlash: true,
  images: { unoptimized: true },
  reactStrictMode: true,
  // `next lint` and the build's lint cover every source folder, not only Next's defaults.
  eslint: { dirs: ['app', 'components', 'lib', 'ai', 'tests', 'e2e', 'scripts'] },
  env: {
    // Local builds and development talk to the bundled platform server.
    NEXT_PUBLIC_PLATFORM_ORIGIN:
      process.env.NEXT_PUBLIC_PLATFORM_ORIGIN ?? 'http://127.0.0.1:8787',
  },
  webpack(config, { isServer, webpack }) {
    config.resolve.alias = { ...config.resolve.alias, '@ant-design/cssinjs': cssinjsDir };
    if (!isServer) {
      // Every web view the app runs in has ResizeObserver; the polyfill only hands it back.
      config.resolve.alias['resize-observer-polyfill$'] = path.join(__dirname, 'lib/nativeResizeObserver.ts');
    }
    // antd reaches the form store through the package index; its modules have no side
    // effects, so pages without a form leave the rest of it out.
    config.module.rules.push({ test: /[\\/]node_modules[\\/]rc-field-form[\\/]/, sideEffects: false });
    // Card asks for Tabs only to draw a `tabList`; it gets them on demand (see lib/cardTabs.tsx).
    const cardDir = path.join(antdDir, 'es', 'card');
    config.plugins.push(
      new webpack.NormalModuleReplacementPlugin(/^\.\.\/tabs$/, (resource) => {
        if (resource.context === cardDir) resource.request = path.join(__dirname, 'lib/cardTabs.tsx');
      }),
    );
    return config;
  },
};

module.exports = nextConfig;
