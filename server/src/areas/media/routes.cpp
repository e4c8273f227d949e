// Customers' media uploads and the AI-generated mark on their videos.
#include "areas/media/routes.hpp"

#include <httplib.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <memory>

#include "areas/media/store.hpp"
#include "areas/media/uploads.hpp"
#include "areas/media/video_badge.hpp"
#include "areas/media/video_routes.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform::media {
namespace {

using std::chrono::seconds;

// Under the web client's 180 s limit for the mark, so that its request does not give up first.
constexpr seconds kBadgeBudget{170};

std::string megabytes(std::size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + "MB"; }

// Room a multipart envelope takes around the file (boundaries, part headers).
constexpr std::size_t kMultipartSlack = 64 * 1024;
constexpr const char* kQuotaFull = "存储空间已满";

// A scratch file removed unless it was moved in.
struct ScratchFile {
  // An empty path disarms the destructor; upload clears it once adopt_file has succeeded.
  std::filesystem::path path;
  ~ScratchFile() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove(path, ignored);
  }
};

// Room reserved for an upload, given back unless the stored file took it over.
struct HeldRoom {
  Connection* db;
  std::int64_t id;
  ~HeldRoom() {
    if (id == 0) return;
    if (auto released = uploads::release_room(*db, id); !released) {
      spdlog::error("upload reservation {} not released: {}", id, released.error());
    }
  }
};

// The body streams into a scratch file, never into memory; the caller is known before
// the first byte is read.
Reply upload(Ctx& ctx) {
  const Settings& settings = ctx.app.settings;
  if (!ctx.req.is_multipart_form_data() || ctx.reader == nullptr) {
    return refuse(400, "请选择要上传的文件（表单字段 file）");
  }
  // The length was checked for its form before the route ran.
  std::string length = ctx.req.get_header_value("Content-Length");
  std::int64_t declared = 0;
  std::from_chars(length.data(), length.data() + length.size(), declared);
  // The file cannot be longer than the body, so the body's length is room enough; taken in the
  // transaction that checks the quota, parallel uploads cannot pass on the same free space.
  auto reserved = uploads::reserve_room(ctx.db(), ctx.me().id, settings.user_quota_bytes, declared,
                                        static_cast<std::int64_t>(kMultipartSlack), ctx.now());
  if (!reserved) return server_error(reserved.error());
  if (!*reserved) return refuse(413, kQuotaFull);
  HeldRoom held{&ctx.db(), (*reserved)->id};
  const std::int64_t room = (*reserved)->bytes;

  auto scratch = uploads::scratch_dir(settings);
  if (!scratch) return server_error(scratch.error());
  ScratchFile part{*scratch / (random_hex(16) + ".part")};
  std::ofstream out(part.path, std::ios::binary | std::ios::trunc);
  if (!out) return server_error("cannot create " + part.path.string());

  const auto limit = static_cast<std::int64_t>(settings.media_upload_max_bytes);
  bool in_file = false;
  bool have_file = false;
  std::string filename;
  std::string head;
  std::int64_t written = 0;
  std::optional<ApiError> stopped;
  bool read = (*ctx.reader)(
      [&](const httplib::MultipartFormData& field) {
        in_file = field.name == "file" && !have_file;
        if (in_file) {
          have_file = true;
          filename = field.filename;
        }
        return true;
      },
      [&](const char* data, std::size_t size) {
        if (!in_file) return true;
        written += static_cast<std::int64_t>(size);
        if (written > limit) {
          stopped = ApiError{413, "文件大小不能超过 " + megabytes(settings.media_upload_max_bytes)};
          return false;
        }
        if (written > room) {
          stopped = ApiError{413, kQuotaFull};
          return false;
        }
        if (head.size() < 64) head.append(data, std::min<std::size_t>(size, 64 - head.size()));
        out.write(data, static_cast<std::streamsize>(size));
        if (!out) {
          stopped = ApiError{500, kServerErrorText, "cannot write " + part.path.string()};
          return false;
        }
        return true;
      });
  out.close();
  if (stopped) {
    return std::unexpected(*stopped);
  }
  if (!read) return refuse(400, "上传未完成，请重试");
  if (!have_file) return refuse(400, "请选择要上传的文件（表单字段 file）");
  if (written == 0) return refuse(400, "上传的文件为空");
  if (!out) return server_error("cannot write " + part.path.string());
  auto kind = uploads::sniff_media(head);
  if (!kind) return refuse(400, "不支持的文件类型，请上传图片、音频或视频文件");
  // The stored row takes over the reserved room in one transaction, so the quota never sees
  // the file twice or not at all.
  auto tx = Transaction::begin(ctx.db());
  if (!tx) return server_error(tx.error());
  auto stored = uploads::adopt_file(settings, ctx.db(), ctx.me().id, part.path, *kind,
                                    filename.empty() ? "upload" : filename, ctx.now());
  if (!stored) return server_error(stored.error());
  part.path.clear();
  auto released = uploads::release_room(ctx.db(), held.id);
  if (released) released = tx->commit();
  if (!released) {
    std::error_code ignored;
    std::filesystem::remove(stored->path, ignored);
    return server_error(released.error());
  }
  held.id = 0;
  return answer({{"url", stored->url},
                 {"name", stored->original_name},
                 {"size", stored->size},
                 {"mimeType", stored->mime_type}},
                "上传成功");
}

Reply serve_upload(Ctx& ctx) {
  // The route's pattern admits only digits here and 32 hex digits with a short extension below, so
  // neither piece can hold a slash.
  std::string user = ctx.req.matches[1].str();
  std::string name = ctx.req.matches[2].str();
  auto recorded = uploads::mime_type_of(ctx.db(), "/uploads/" + user + "/" + name);
  if (!recorded) return server_error(recorded.error());
  if (!*recorded) return refuse(404, "文件不存在");
  std::string mime = std::move(**recorded);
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
        // Each call sends at most 256 KiB; the library calls again with a later offset until the
        // range is done.
        std::vector<char> buffer(std::min<std::size_t>(length, 256 * 1024));
        // A read that ran into the end leaves the stream failed, and seekg would then do nothing.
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
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields fields(*body);
  std::string url = trimmed(fields.text("videoUrl", "videoUrl"));
  if (fields.failed()) return fields.refusal();
  auto source = uploads::owned_upload(ctx.app.settings, ctx.db(), ctx.me().id, url);
  if (!source) return server_error(source.error());
  if (!*source) return refuse(404, "视频不存在或无权访问");
  if ((*source)->mime_type.rfind("video/", 0) != 0) {
    return refuse(400, "仅支持为视频文件添加角标");
  }
  auto scratch = uploads::scratch_dir(ctx.app.settings);
  if (!scratch) return server_error(scratch.error());
  std::filesystem::path output = *scratch / (random_hex(16) + ".mp4");
  LUMORA_TRY(burned,
             media::burn_aigc_badge(ctx.app.settings, (*source)->path, output, kBadgeBudget));
  std::string stem = std::filesystem::path((*source)->original_name).stem().string();
  auto stored = uploads::adopt_file(ctx.app.settings, ctx.db(), ctx.me().id, output,
                                    uploads::MediaKind{"mp4", "video/mp4"},
                                    (stem.empty() ? "video" : stem) + "-aigc.mp4", ctx.now());
  if (!stored) {
    std::error_code ignored;
    std::filesystem::remove(output, ignored);
    return server_error(stored.error());
  }
  return answer({{"videoUrl", stored->url}, {"size", stored->size}}, "已添加AI生成角标");
}

}  // namespace

void register_routes(Router& router, App& app) {
  // The bound adds the envelope's room to the file limit, so a file of exactly the limit still
  // fits; upload counts the file's own bytes.
  router.upload("/api/upload", Access::signed_in(),
                app.settings.media_upload_max_bytes + kMultipartSlack, upload);
  // Media elements cannot send a bearer token; the generated names are unguessable.
  router.get(R"(/uploads/(\d+)/([0-9a-f]{32}\.[a-z0-9]{2,5}))", Access::open(), serve_upload);

  router.post("/api/video-edit/aigc-badge", Access::signed_in(), aigc_badge);
  register_video_routes(router, app);
}

}  // namespace lumora::platform::media
