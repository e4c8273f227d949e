// Encoding text with libqrencode and writing the modules as a PNG.
#include "core/qr.hpp"

#include <qrencode.h>
#include <sodium.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::platform::qr {
namespace {

// Paints a QR symbol into a plain pixel buffer, deflates it and wraps the result in three PNG
// chunks. The data address variant runs the same path first and then base64-encodes the finished
// picture. A failure in the encoder or in zlib comes back as an error, with no partial picture.
constexpr int kScale = 8;
constexpr int kQuiet = 4;

struct QrFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

// Most significant byte first, as PNG demands on every host: 232 becomes 00 00 00 E8.
void put_u32(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

// The length counts the data alone, while the CRC covers type and data together; a decoder checks
// both. `type` must point to at least four characters.
void put_chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  put_u32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                static_cast<uInt>(body.size()))));
}

}  // namespace

Result<std::string> png(std::string_view text) {
  const std::string input(text);
  std::unique_ptr<QRcode, QrFree> code(QRcode_encodeString8bit(input.c_str(), 0, QR_ECLEVEL_M));
  if (!code) return std::unexpected(std::string("二维码生成失败"));

  const int modules = code->width;
  const int side = (modules + 2 * kQuiet) * kScale;
  // One byte per pixel, greyscale; each row starts with filter type 0.
  std::vector<unsigned char> raw;
  // A row takes one filter byte plus `side` pixels: 21 modules give (21 + 8) * 8 = 232 pixels, so
  // 232 * 233 bytes.
  raw.reserve(static_cast<std::size_t>(side) * (side + 1));
  for (int y = 0; y < side; ++y) {
    raw.push_back(0);
    // Pixel rows 0 to 31 give -4 to -1, the quiet zone; row 32 is the first module row.
    const int my = y / kScale - kQuiet;
    for (int x = 0; x < side; ++x) {
      const int mx = x / kScale - kQuiet;
      // The range checks must stay ahead of the lookup, since quiet-zone coordinates lie outside
      // the module array. Only the lowest bit of a module byte is its colour.
      const bool dark = my >= 0 && my < modules && mx >= 0 && mx < modules &&
                        (code->data[my * modules + mx] & 1) != 0;
      raw.push_back(dark ? 0 : 255);
    }
  }

  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, raw.data(),
                static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
    return std::unexpected(std::string("二维码生成失败"));
  }
  packed.resize(packed_size);

  std::string header;
  put_u32(header, static_cast<std::uint32_t>(side));
  put_u32(header, static_cast<std::uint32_t>(side));
  // The explicit length keeps the zero bytes, which would otherwise end the literal early.
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit greyscale, no interlace

  std::string out("\x89PNG\r\n\x1a\n", 8);
  put_chunk(out, "IHDR", header);
  put_chunk(out, "IDAT", packed);
  put_chunk(out, "IEND", {});
  return out;
}

Result<std::string> png_data_url(std::string_view text) {
  LUMORA_TRY(picture, png(text));
  std::string encoded(sodium_base64_encoded_len(picture->size(), sodium_base64_VARIANT_ORIGINAL),
                      '\0');
  sodium_bin2base64(encoded.data(), encoded.size(),
                    reinterpret_cast<const unsigned char*>(picture->data()), picture->size(),
                    sodium_base64_VARIANT_ORIGINAL);
  encoded.resize(encoded.size() - 1);  // the terminating zero
  return "data:image/png;base64," + encoded;
}

}  // namespace lumora::platform::qr
