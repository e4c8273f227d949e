#include "platform/linux/media_server.hpp"

#include <libsoup/soup.h>

#include <cctype>

#include "lib/local_media.hpp"
#include "platform/linux/glib_ptr.hpp"

namespace lumora::desktop {
namespace {

using gtk::ErrorPtr;

const char* video_type(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".webm") return "video/webm";
  if (ext == ".mov") return "video/quicktime";
  if (ext == ".mkv") return "video/x-matroska";
  return "video/mp4";
}

struct MappedFileUnref {
  void operator()(GMappedFile* f) const { g_mapped_file_unref(f); }
};

}  // namespace

LocalMediaServer::LocalMediaServer(Key, Allowed allowed, std::string secret)
    : allowed_(std::move(allowed)), prefix_("/media/" + secret) {}

LocalMediaServer::~LocalMediaServer() {
  if (server_) {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
}

Result<std::unique_ptr<LocalMediaServer>> LocalMediaServer::start(Allowed allowed, std::string secret) {
  auto self = std::make_unique<LocalMediaServer>(Key{}, std::move(allowed), std::move(secret));
  // Raw paths: the handler decodes them itself, so "%2F" cannot hide a separator.
  self->server_ = SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "raw-paths", TRUE, nullptr));
  soup_server_add_handler(
      self->server_, self->prefix_.c_str(),
      +[](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
        static_cast<LocalMediaServer*>(data)->answer(msg);
      },
      self.get(), nullptr);

  GError* raw = nullptr;
  if (!soup_server_listen_local(self->server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &raw)) {
    ErrorPtr error(raw);
    return fail(std::string("无法启动本地视频服务: ") + (error ? error->message : ""));
  }
  GSList* uris = soup_server_get_uris(self->server_);
  int port = uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : -1;
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  if (port <= 0) return fail("无法启动本地视频服务: 未取得端口");
  self->base_ = "http://127.0.0.1:" + std::to_string(port) + self->prefix_;
  return self;
}

void LocalMediaServer::answer(SoupServerMessage* msg) {
  const char* method = soup_server_message_get_method(msg);
  if (method != SOUP_METHOD_GET && method != SOUP_METHOD_HEAD) {
    soup_server_message_set_status(msg, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
    return;
  }
  std::string_view path = g_uri_get_path(soup_server_message_get_uri(msg));
  // The handler also sees "/media/<secret>x…"; only "/media/<secret>/…" names a file.
  if (!path.starts_with(prefix_ + "/")) {
    soup_server_message_set_status(msg, SOUP_STATUS_NOT_FOUND, nullptr);
    return;
  }
  auto file = local_media::path_from_request(path.substr(prefix_.size()));
  if (!file || !allowed_(*file)) {
    soup_server_message_set_status(msg, SOUP_STATUS_NOT_FOUND, nullptr);
    return;
  }
  // Mapped, not read: a long video costs no copy, and the server slices the ranges.
  std::unique_ptr<GMappedFile, MappedFileUnref> mapped(g_mapped_file_new(file->c_str(), FALSE, nullptr));
  if (!mapped) {
    soup_server_message_set_status(msg, SOUP_STATUS_NOT_FOUND, nullptr);
    return;
  }
  gtk::BytesPtr bytes(g_mapped_file_get_bytes(mapped.get()));
  soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
  soup_message_headers_set_content_type(soup_server_message_get_response_headers(msg), video_type(*file),
                                        nullptr);
  soup_message_body_append_bytes(soup_server_message_get_response_body(msg), bytes.get());
}

}  // namespace lumora::desktop
