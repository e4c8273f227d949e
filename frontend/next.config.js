/** @type {import('next').NextConfig} */
const nextConfig = {
  // The desktop host serves the export from memory: every route is R/index.html + R/index.txt.
  output: 'export',
  trailingSlash: true,
  images: { unoptimized: true },
  reactStrictMode: true,
  env: {
    // Local builds and development talk to the bundled platform server.
    NEXT_PUBLIC_PLATFORM_ORIGIN:
      process.env.NEXT_PUBLIC_PLATFORM_ORIGIN ?? 'http://127.0.0.1:8787',
  },
};

module.exports = nextConfig;
