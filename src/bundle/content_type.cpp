// Content types of the bundle's files by extension, checked against their leading bytes.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "bundle/serve.hpp"

namespace lumora::bundle {
namespace {

// Chooses the content type of a served file from its path and bytes. The leading bytes are
// compared with a signature table first; only when none matches does the text after the last dot
// decide, and text/html is the last resort. Paths ending in .svg skip the byte test. Both tables
// are constants, so the result depends on the two arguments alone.
struct Signature {
  std::size_t offset;
  std::string_view magic;
  std::string_view type;
};

using namespace std::string_view_literals;

// Well-known leading bytes. Text formats are left to the path, so a script that
// happens to start like something else keeps its type.
constexpr std::array kSignatures{
    Signature{0, "\x89PNG\r\n\x1a\n"sv, "image/png"sv},
    Signature{0, "\xFF\xD8\xFF"sv, "image/jpeg"sv},
    Signature{0, "GIF87a"sv, "image/gif"sv},
    Signature{0, "GIF89a"sv, "image/gif"sv},
    Signature{8, "WEBP"sv, "image/webp"sv},
    Signature{0, "BM"sv, "image/bmp"sv},
    Signature{0, "\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"sv},
    Signature{0, "%PDF"sv, "application/pdf"sv},
    Signature{0, "PK\x03\x04"sv, "application/zip"sv},
    Signature{0, "\x1F\x8B"sv, "application/gzip"sv},
    Signature{4, "ftyp"sv, "video/mp4"sv},
    Signature{0, "\x1A\x45\xDF\xA3"sv, "video/webm"sv},
    Signature{0, "ID3"sv, "audio/mpeg"sv},
    Signature{0, "OggS"sv, "audio/ogg"sv},
    Signature{8, "WAVE"sv, "audio/x-wav"sv},
    Signature{0, "wOFF"sv, "application/font-woff"sv},
    Signature{0, "wOF2"sv, "application/font-woff2"sv},
    Signature{0, "\x00\x01\x00\x00\x00"sv, "application/font-sfnt"sv},
    Signature{0, "OTTO"sv, "application/font-sfnt"sv},
    Signature{0,
              "\x00"
              "asm"sv,
              "application/wasm"sv},
    Signature{0,
              "\x7F"
              "ELF"sv,
              "application/x-executable"sv},
};

struct Extension {
  std::string_view ext;
  std::string_view type;
};

// Matching is exact and case-sensitive: "JS" is not "js". An extension without an entry, such as
// png, relies on the file's bytes, and a .png with unknown bytes ends as text/html.
constexpr std::array kExtensions{
    Extension{"css"sv, "text/css"sv},
    Extension{"less"sv, "text/css"sv},
    Extension{"sass"sv, "text/css"sv},
    Extension{"styl"sv, "text/css"sv},
    Extension{"csv"sv, "text/csv"sv},
    Extension{"html"sv, "text/html"sv},
    Extension{"ico"sv, "image/vnd.microsoft.icon"sv},
    Extension{"js"sv, "text/javascript"sv},
    Extension{"mjs"sv, "text/javascript"sv},
    Extension{"json"sv, "application/json"sv},
    Extension{"jsonld"sv, "application/ld+json"sv},
    Extension{"mp4"sv, "video/mp4"sv},
    Extension{"rtf"sv, "application/rtf"sv},
    Extension{"svg"sv, "image/svg+xml"sv},
    Extension{"txt"sv, "text/plain"sv},
    Extension{"bin"sv, "application/octet-stream"sv},
};

// The first match in table order wins. The size test has to come first, because substr throws when
// the offset lies past the end: "WEBP" at offset 8 needs at least 12 bytes.
std::string_view sniff(std::string_view body) {
  for (const auto& s : kSignatures) {
    if (body.size() >= s.offset + s.magic.size() &&
        body.substr(s.offset, s.magic.size()) == s.magic) {
      return s.type;
    }
  }
  return {};
}

}  // namespace

std::string content_type_for(std::string_view request_path, std::string_view body) {
  if (!request_path.ends_with(".svg")) {
    std::string_view sniffed = sniff(body);
    if (!sniffed.empty() && sniffed != "text/plain") return std::string(sniffed);
  }
  // "/a/app.min.js" gives "js". Without a dot the whole path is looked up, so "/settings" finds
  // nothing and is served as text/html, as is "/v1.2/page", which gives "2/page".
  std::size_t dot = request_path.rfind('.');
  std::string_view last =
      dot == std::string_view::npos ? request_path : request_path.substr(dot + 1);
  auto it = std::ranges::find(kExtensions, last, &Extension::ext);
  return std::string(it == kExtensions.end() ? "text/html"sv : it->type);
}

}  // namespace lumora::bundle
