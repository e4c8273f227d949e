// The loopback HTTP server for local videos: secret path, byte ranges, reads not mappings.
#include "platform/linux/media_server.hpp"

#include <fcntl.h>
#include <libsoup/soup.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>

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

// One answer's file and the part of it still to send. Read, never mapped: a file that a
// later composition rewrites while it plays would turn a mapping into SIGBUS.
class FileStream {
 public:
  FileStream(int fd, goffset begin, goffset end) : fd_(fd), next_(begin), end_(end) {}
  ~FileStream() { ::close(fd_); }
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Appends the next piece, or completes the body once everything is sent. A file that
  // shrank meanwhile yields zeros for the missing part, so the answer keeps the length it
  // announced.
  void send_next(SoupMessageBody* body) {
    if (next_ >= end_) return soup_message_body_complete(body);
    std::size_t size = static_cast<std::size_t>(std::min<goffset>(kPiece, end_ - next_));
    auto* piece = static_cast<char*>(g_malloc0(size));
    std::size_t got = 0;
    while (got < size) {
      ssize_t n = ::pread(fd_, piece + got, size - got, next_ + static_cast<goffset>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    soup_message_body_append_take(body, reinterpret_cast<guchar*>(piece), size);
    next_ += static_cast<goffset>(size);
  }

 private:
  static constexpr goffset kPiece = 256 * 1024;
  int fd_;
  goffset next_;
  goffset end_;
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

Result<std::unique_ptr<LocalMediaServer>> LocalMediaServer::start(Allowed allowed,
                                                                  std::string secret) {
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
  int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    soup_server_message_set_status(msg, SOUP_STATUS_NOT_FOUND, nullptr);
    return;
  }
  const goffset total = st.st_size;
  SoupMessageHeaders* request = soup_server_message_get_request_headers(msg);
  SoupMessageHeaders* response = soup_server_message_get_response_headers(msg);
  goffset begin = 0;
  goffset end = total;
  // Players ask for byte ranges to seek; the first range of a request is answered.
  SoupRange* ranges = nullptr;
  int count = 0;
  if (soup_message_headers_get_ranges(request, total, &ranges, &count)) {
    begin = ranges[0].start;
    end = ranges[0].end + 1;
    soup_message_headers_free_ranges(request, ranges);
    soup_server_message_set_status(msg, SOUP_STATUS_PARTIAL_CONTENT, nullptr);
    soup_message_headers_set_content_range(response, begin, end - 1, total);
  } else if (soup_message_headers_get_one(request, "Range")) {
    ::close(fd);
    soup_server_message_set_status(msg, SOUP_STATUS_REQUESTED_RANGE_NOT_SATISFIABLE, nullptr);
    soup_message_headers_replace(response, "Content-Range",
                                 ("bytes */" + std::to_string(total)).c_str());
    return;
  } else {
    soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
  }
  soup_message_headers_set_content_type(response, video_type(*file), nullptr);
  soup_message_headers_replace(response, "Accept-Ranges", "bytes");
  soup_message_headers_set_content_length(response, end - begin);
  if (method == SOUP_METHOD_HEAD) {
    ::close(fd);
    return;
  }

  // Sent piece by piece as the connection takes it; sent pieces are not kept.
  SoupMessageBody* body = soup_server_message_get_response_body(msg);
  soup_message_body_set_accumulate(body, FALSE);
  auto* stream = std::make_unique<FileStream>(fd, begin, end).release();  // freed with the message
  g_object_set_data_full(G_OBJECT(msg), "lumora-file-stream", stream,
                         [](gpointer p) { delete static_cast<FileStream*>(p); });
  g_signal_connect(
      msg, "wrote-chunk", G_CALLBACK(+[](SoupServerMessage* m, gpointer data) {
        static_cast<FileStream*>(data)->send_next(soup_server_message_get_response_body(m));
      }),
      stream);
  stream->send_next(body);
}

}  // namespace lumora::desktop
