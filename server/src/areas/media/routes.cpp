// Customers' media uploads and the AI-generated mark on their videos.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>

#include "areas/media/uploads.hpp"
#include "areas/media/video_badge.hpp"
#include "areas/media/video_routes.hpp"
#include "core/app.hpp"
#include "core/area.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform::media {
namespace {

using std::chrono::seconds;

// Under the web client's 180 s limit for the mark, so that its request does not give up first.
constexpr seconds kBadgeBudget{170};

std::string megabytes(std::size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + "MB"; }

Reply upload(Ctx& ctx) {
  if (!ctx.req.is_multipart_form_data() || !ctx.req.has_file("file")) {
    return refuse(400, "请选择要上传的文件（表单字段 file）");
  }
  httplib::MultipartFormData file = ctx.req.get_file_value("file");
  if (file.content.empty()) return refuse(400, "上传的文件为空");
  if (file.content.size() > ctx.app.settings.media_upload_max_bytes) {
    return refuse(413, "文件大小不能超过 " + megabytes(ctx.app.settings.media_upload_max_bytes));
  }
  auto kind = uploads::sniff_media(file.content);
  if (!kind) {
    return refuse(400, "不支持的文件类型，请上传图片、音频或视频文件");
  }
  auto stored = uploads::store_bytes(ctx.app.settings, ctx.db(), ctx.me().id, file.content, *kind,
                                     file.filename.empty() ? "upload" : file.filename);
  if (!stored) return server_error(stored.error());
  return answer({{"url", stored->url},
                 {"name", stored->original_name},
                 {"size", stored->size},
                 {"mimeType", stored->mime_type}},
                "上传成功");
}

Reply serve_upload(Ctx& ctx) {
  std::string user = ctx.req.matches[1].str();
  std::string name = ctx.req.matches[2].str();
  auto stmt = ctx.db().prepare("SELECT mime_type FROM uploads WHERE url = ?");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, "/uploads/" + user + "/" + name);
  auto row = stmt->step();
  if (!row) return server_error(row.error());
  if (!*row) return refuse(404, "文件不存在");
  std::string mime = stmt->text(0);
  auto path = ctx.app.settings.uploads_dir() / user / name;
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return refuse(404, "文件不存在");
  auto in = std::make_shared<std::ifstream>(path, std::ios::binary);
  if (!*in) return refuse(404, "文件不存在");
  ctx.res.set_header("X-Content-Type-Options", "nosniff");
  ctx.res.set_header("Cache-Control", "private, max-age=86400");
  // A provider of known length: cpp-httplib answers Range requests (video seeking) itself.
  ctx.res.set_content_provider(
      static_cast<std::size_t>(size), mime,
      [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        std::vector<char> buffer(std::min<std::size_t>(length, 256 * 1024));
        in->clear();
        in->seekg(static_cast<std::streamoff>(offset));
        in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        auto got = in->gcount();
        if (got <= 0) return false;
        return sink.write(buffer.data(), static_cast<std::size_t>(got));
      });
  return written();
}

// ---------------------------------------------------------------- AI mark on videos

Reply aigc_badge(Ctx& ctx) {
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  Fields fields(*body);
  std::string url = trimmed(fields.text("videoUrl", "videoUrl"));
  if (fields.failed()) return refuse(400, fields.error());
  auto source = uploads::owned_upload(ctx.app.settings, ctx.db(), ctx.me().id, url);
  if (!source) return server_error(source.error());
  if (!*source) return refuse(404, "视频不存在或无权访问");
  if ((*source)->mime_type.rfind("video/", 0) != 0) {
    return refuse(400, "仅支持为视频文件添加角标");
  }
  auto scratch = uploads::scratch_dir(ctx.app.settings);
  if (!scratch) return server_error(scratch.error());
  std::filesystem::path output = *scratch / (random_hex(16) + ".mp4");
  auto burned = media::burn_aigc_badge(ctx.app.settings, (*source)->path, output, kBadgeBudget);
  if (!burned) return std::unexpected(burned.error());
  std::string stem = std::filesystem::path((*source)->original_name).stem().string();
  auto stored = uploads::adopt_file(ctx.app.settings, ctx.db(), ctx.me().id, output,
                                    uploads::MediaKind{"mp4", "video/mp4"},
                                    (stem.empty() ? "video" : stem) + "-aigc.mp4");
  if (!stored) {
    std::error_code ignored;
    std::filesystem::remove(output, ignored);
    return server_error(stored.error());
  }
  return answer({{"videoUrl", stored->url}, {"size", stored->size}}, "已添加AI生成角标");
}

}  // namespace

void register_routes(Router& router, App& app) {
  router.post("/api/upload", Access::signed_in(), upload);
  // Media elements cannot send a bearer token; the generated names are unguessable.
  router.get(R"(/uploads/(\d+)/([0-9a-f]{32}\.[a-z0-9]{2,5}))", Access::open(), serve_upload);

  router.post("/api/video-edit/aigc-badge", Access::signed_in(), aigc_badge);
  register_video_routes(router, app);
}

extern const Area kArea{.name = "media", .routes = register_routes};

}  // namespace lumora::platform::media
