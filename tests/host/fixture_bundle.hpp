// A small packed site for the bundle and bridge tests.
#pragma once

#include <string>
#include <vector>

#include "packer.hpp"

namespace lumora::testing {

// A small site shaped like the real export: route documents, payloads, a script, a PNG.
inline std::string png_bytes() { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }

// Binary entries are built with explicit lengths (16 and 6), because a plain literal would be cut
// at its first zero byte.
inline std::vector<packer::SourceFile> fixture_site() {
  return {
      {"/index.html", "<html>start</html>"},
      {"/index.txt", "start payload"},
      {"/login/index.html", "<html>login</html>"},
      {"/admin/tenants/index.html", "<html>tenants</html>"},
      {"/admin/tenants/index.txt", "tenants payload"},
      {"/404.html", "<html>not found</html>"},
      {"/_next/static/chunks/app/page-1a2b.js", "console.log('page')"},
      {"/_next/static/css/9b10eedcc5550d80.css", "body{margin:0}"},
      {"/logo.png", png_bytes()},
      {"/favicon.ico", std::string("\0\0\1\0\6\0", 6)},
      {"/icons/mark.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
      {"/about.html", "<html>about flat</html>"},
      {"/Data/report.json", "{\"ok\":true}"},
  };
}

}  // namespace lumora::testing
