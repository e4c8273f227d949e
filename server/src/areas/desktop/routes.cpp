// The desktop version manifest and the release files it points at.
#include "areas/desktop/routes.hpp"

#include <spdlog/spdlog.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "core/app.hpp"
#include "core/http_api.hpp"

namespace lumora::platform::desktop {
namespace {

// Reads the file on every request, so a newly published manifest is served without a restart.
Reply manifest(Ctx& ctx) {
  std::filesystem::path path = ctx.app.settings.releases_dir / "latest.json";
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse(404, "暂无桌面版本发布");
  std::ostringstream text;
  // The whole text is held in memory so it can be parsed before any of it is sent. An empty file
  // does not parse either and ends in the 500 below.
  text << in.rdbuf();
  // Served as written (the updater reads it directly), but never a broken document.
  if (json::parse(text.str(), nullptr, false).is_discarded()) {
    return refuse(500, "版本清单格式错误", path.string() + " is not valid JSON");
  }
  ctx.res.set_header("Cache-Control", "no-store");
  ctx.res.set_content(text.str(), "application/json; charset=utf-8");
  return written();
}

Reply release_file(Ctx& ctx) {
  // The route's pattern admits no slash, which keeps this a single file name directly inside
  // releases_dir. A looser pattern would need a check here.
  std::string name = ctx.req.matches[1].str();
  std::filesystem::path path = ctx.app.settings.releases_dir / name;
  std::error_code ec;
  // The error_code form does not throw; a missing file and a directory both give false.
  if (!std::filesystem::is_regular_file(path, ec)) return refuse(404, "文件不存在");
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return refuse(404, "文件不存在");
  // Shared because the provider runs after this handler has returned and must be copyable, which
  // an ifstream is not.
  auto stream = std::make_shared<std::ifstream>(path, std::ios::binary);
  if (!*stream) return refuse(404, "文件不存在");
  ctx.res.set_content_provider(
      static_cast<std::size_t>(size), "application/octet-stream",
      [stream](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        // Sends at most 64 KiB a call and is called again with a later offset: 200,000 bytes take
        // four calls, the last with 3,392.
        std::string buffer(std::min<std::size_t>(length, 64 * 1024), '\0');
        stream->seekg(static_cast<std::streamoff>(offset));
        stream->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        std::streamsize got = stream->gcount();
        // Nothing could be read, for instance because the file shrank after its size was taken;
        // false ends the transfer.
        if (got <= 0) return false;
        return sink.write(buffer.data(), static_cast<std::size_t>(got));
      });
  return written();
}

}  // namespace

void register_routes(Router& router, App&) {
  router.get("/api/version/desktop/latest.json", Access::open(), manifest);
  // Plain names only: no separators, no leading dot.
  router.get(R"(/api/version/desktop/files/([A-Za-z0-9][A-Za-z0-9._-]{0,200}))", Access::open(),
             release_file);
}

}  // namespace lumora::platform::desktop
