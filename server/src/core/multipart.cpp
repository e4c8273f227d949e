// A streaming multipart/form-data reader for bodies the HTTP layer has spooled or kept.
#include "core/multipart.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace lumora::platform {
namespace {

// Splits a multipart body into parts while it is still arriving. read_multipart() takes the
// boundary from the content type and lets the source push pieces into one buffer; after each piece
// a state machine consumes what it can and waits for more. Part headers are parsed by the small
// text helpers and handed to `header`, content goes on to `receiver` as it comes. Two flags, for a
// callback's refusal and for bad syntax, end the reading. Parts come out in body order, each
// header before its content.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string unquote(std::string_view value) {
  value = trim(value);
  // The length check keeps a lone quote from counting as both the opening and the closing one.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

// `key=value` parameters after the first `;` of a header value.
std::string parameter(std::string_view value, std::string_view key) {
  // Starting at the first `;` skips the main value. For `form-data; name="a"` the first item is
  // `name="a"` and the result is a. The key must be given in lower case, and a missing parameter
  // gives the same empty string as an empty one.
  std::size_t start = value.find(';');
  while (start != std::string_view::npos) {
    std::size_t end = value.find(';', start + 1);
    std::string_view item = trim(value.substr(
        start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
    auto equals = item.find('=');
    if (equals != std::string_view::npos && lower(trim(item.substr(0, equals))) == key) {
      return unquote(item.substr(equals + 1));
    }
    start = end;
  }
  return {};
}

// Expects the header block without its closing blank line. A part is accepted only with a
// form-data disposition and a non-empty name; the file name may be empty, and other headers are
// ignored.
bool parse_part_headers(std::string_view block, httplib::MultipartFormData& part) {
  bool disposition = false;
  while (!block.empty()) {
    auto end = block.find("\r\n");
    // The last line has no line break after it; `end` is then npos and the rest of the block is
    // taken.
    std::string_view line = block.substr(0, end);
    block = end == std::string_view::npos ? std::string_view() : block.substr(end + 2);
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    std::string name = lower(trim(line.substr(0, colon)));
    std::string_view value = trim(line.substr(colon + 1));
    if (name == "content-disposition") {
      if (lower(value.substr(0, value.find(';'))) != "form-data") return false;
      part.name = parameter(value, "name");
      part.filename = parameter(value, "filename");
      disposition = !part.name.empty();
    } else if (name == "content-type") {
      part.content_type = std::string(value);
    }
  }
  return disposition;
}

}  // namespace

bool read_multipart(const std::string& content_type, const BodySource& source,
                    const httplib::MultipartContentHeader& header,
                    const httplib::ContentReceiver& receiver) {
  std::string boundary = parameter(content_type, "boundary");
  if (boundary.empty() || boundary.size() > 200) return false;
  // The first boundary may open the body with no line break before it. Later ones own the
  // preceding line break, which therefore never reaches the receiver as content.
  const std::string first = "--" + boundary;
  const std::string delimiter = "\r\n--" + boundary;
  constexpr std::size_t kMaxPartHeaders = 16 * 1024;

  enum class State { Start, AfterDelimiter, Headers, Content, Done } state = State::Start;
  std::string buffer;
  bool stopped = false;
  bool malformed = false;

  // Works through the buffer until a state lacks the bytes to decide, then returns; the state and
  // the unread bytes wait for the next piece.
  auto step = [&]() {
    while (true) {
      switch (state) {
        case State::Start: {
          // A preamble before the first delimiter is allowed and ignored.
          auto at = buffer.find(first);
          if (at == std::string::npos) {
            // Keeps a tail long enough for a boundary split between pieces, so a long preamble
            // does not pile up.
            if (buffer.size() > first.size()) buffer.erase(0, buffer.size() - first.size());
            return;
          }
          buffer.erase(0, at + first.size());
          state = State::AfterDelimiter;
          break;
        }
        case State::AfterDelimiter: {
          // Two bytes are needed to tell the closing `--` from the end of the line.
          if (buffer.size() < 2) return;
          if (buffer.compare(0, 2, "--") == 0) {
            state = State::Done;
            return;
          }
          auto end = buffer.find("\r\n");
          if (end == std::string::npos) {
            // Bounds the padding kept while the line break has not arrived.
            if (buffer.size() > 64) malformed = true;
            return;
          }
          // Only padding may follow a delimiter on its line.
          if (!trim(std::string_view(buffer).substr(0, end)).empty()) {
            malformed = true;
            return;
          }
          buffer.erase(0, end + 2);
          state = State::Headers;
          break;
        }
        case State::Headers: {
          auto end = buffer.find("\r\n\r\n");
          if (end == std::string::npos) {
            // Without this cap a part whose headers never end would grow the buffer with the body.
            if (buffer.size() > kMaxPartHeaders) malformed = true;
            return;
          }
          httplib::MultipartFormData part;
          if (!parse_part_headers(std::string_view(buffer).substr(0, end), part)) {
            malformed = true;
            return;
          }
          buffer.erase(0, end + 4);
          if (!header(part)) {
            stopped = true;
            return;
          }
          state = State::Content;
          break;
        }
        case State::Content: {
          auto at = buffer.find(delimiter);
          if (at == std::string::npos) {
            // Keep what could be the start of a delimiter split across pieces.
            if (buffer.size() >= delimiter.size()) {
              // Holds back one byte less than the delimiter, the longest piece of it that can be
              // unfinished. With a 6-byte delimiter and 10 bytes buffered, 5 are passed on and 5
              // stay.
              std::size_t safe = buffer.size() - delimiter.size() + 1;
              if (!receiver(buffer.data(), safe)) {
                stopped = true;
                return;
              }
              buffer.erase(0, safe);
            }
            return;
          }
          // An empty part, or one whose content has all been passed on, makes no call with zero
          // bytes.
          if (at > 0 && !receiver(buffer.data(), at)) {
            stopped = true;
            return;
          }
          buffer.erase(0, at + delimiter.size());
          state = State::AfterDelimiter;
          break;
        }
        case State::Done:
          return;
      }
    }
  };

  bool fed = source([&](const char* data, std::size_t size) {
    // Bytes after the closing delimiter are accepted and dropped, so the source can finish
    // normally.
    if (state == State::Done) return true;
    buffer.append(data, size);
    step();
    return !stopped && !malformed;
  });
  // A body that ends before its closing delimiter fails here even if the source reported success.
  return fed && !stopped && !malformed && state == State::Done;
}

}  // namespace lumora::platform
