// The customer-service QR code: administrators upload it, everyone may read it.
#include "areas/support/routes.hpp"

#include <spdlog/spdlog.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "areas/support/store.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform::support {
namespace {

// Stores one current picture and hands it out by URL. An upload is checked by its bytes, written
// to disk under a random name and then recorded through save_code. get_code builds the URL from
// that record, while serve_upload reads the named file without consulting it. The prefix here and
// the pattern in register_routes must agree, or the URLs handed out reach no route. Upload and
// serving share sniff_image, so both accept the same formats.
constexpr const char* kUrlPrefix = "/uploads/support/";

struct ImageKind {
  const char* extension;
  const char* content_type;
};

// Decided by the bytes, not by the name or the declared type.
std::optional<ImageKind> sniff_image(std::string_view data) {
  auto starts = [&](std::string_view magic) { return data.substr(0, magic.size()) == magic; };
  if (starts("\x89PNG\r\n\x1a\n")) return ImageKind{"png", "image/png"};
  if (starts("\xFF\xD8\xFF")) return ImageKind{"jpg", "image/jpeg"};
  if (starts("GIF87a") || starts("GIF89a")) return ImageKind{"gif", "image/gif"};
  // WebP has WEBP at bytes 8 to 11, after RIFF and a four-byte size. The length test comes first
  // because substr(8, 4) throws on data shorter than 8 bytes.
  if (data.size() >= 12 && starts("RIFF") && data.substr(8, 4) == "WEBP") {
    return ImageKind{"webp", "image/webp"};
  }
  return std::nullopt;
}

Reply get_code(Ctx& ctx) {
  auto code = current_code(ctx.db());
  if (!code) return server_error(code.error());
  if (!*code) return answer({{"url", nullptr}, {"updatedAt", nullptr}});
  return answer(
      {{"url", kUrlPrefix + (*code)->name}, {"updatedAt", iso_time((*code)->updated_at)}});
}

Reply upload_code(Ctx& ctx) {
  if (!ctx.req.is_multipart_form_data() || !ctx.req.has_file("file")) {
    return refuse(400, "请选择要上传的图片文件（表单字段 file）");
  }
  httplib::MultipartFormData file = ctx.req.get_file_value("file");
  if (file.content.empty()) return refuse(400, "上传的文件为空");
  if (file.content.size() > ctx.app.settings.upload_max_bytes) {
    return refuse(400, "图片大小不能超过 5MB");
  }
  auto kind = sniff_image(file.content);
  if (!kind) return refuse(400, "请上传图片文件");

  // A generated name: the uploaded name never reaches the file system.
  // The folder is the area's own; it is made with the first code stored.
  auto dir = private_dir(ctx.app.settings.uploads_dir() / "support");
  if (!dir) return server_error(dir.error());
  std::string name = random_hex(16) + "." + kind->extension;
  // The leading dot and the .part ending keep a half-written file outside the pattern that the
  // serving route accepts.
  std::filesystem::path temporary = *dir / ("." + name + ".part");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(file.content.data(), static_cast<std::streamsize>(file.content.size()));
    // Closing before the test flushes the buffer, so a disk that fills up at that point still
    // counts as a failed write.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return server_error("cannot write " + temporary.string());
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, *dir / name, ec);
  if (ec) return server_error("cannot store upload: " + ec.message());

  // Read before save_code replaces the record, since the old name is needed for the removal below.
  // The old file goes only after the new name is saved, so a failed save leaves the old picture on
  // disk.
  auto previous = current_code(ctx.db());
  std::int64_t now = ctx.now();
  if (auto ok = save_code(ctx.db(), {name, now}); !ok) return server_error(ok.error());
  if (previous && *previous && (*previous)->name != name) {
    std::filesystem::remove(*dir / (*previous)->name, ec);
  }
  return answer({{"url", kUrlPrefix + name}, {"updatedAt", iso_time(now)}}, "企业微信二维码已更新");
}

Reply serve_upload(Ctx& ctx) {
  std::string name = ctx.req.matches[1].str();
  std::filesystem::path path = ctx.app.settings.uploads_dir() / "support" / name;
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse(404, "文件不存在");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string data = bytes.str();
  auto kind = sniff_image(data);
  if (!kind) return refuse(404, "文件不存在");
  ctx.res.set_header("X-Content-Type-Options", "nosniff");
  // 86400 seconds is one day. A new upload gets a new name and URL, so a cached picture does not
  // hide its successor.
  ctx.res.set_header("Cache-Control", "public, max-age=86400");
  ctx.res.set_content(data, kind->content_type);
  return written();
}

}  // namespace

void register_routes(Router& router, App&) {
  router.get("/api/support/qrcode", Access::open(), get_code);
  router.post("/api/support/qrcode", Access::only({Role::Admin}), upload_code);
  router.get(R"(/uploads/support/([0-9a-f]{32}\.(?:png|jpg|gif|webp)))", Access::open(),
             serve_upload);
}

}  // namespace lumora::platform::support
