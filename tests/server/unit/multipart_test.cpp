// The streaming multipart reader: parts found whatever the pieces the body arrives in, and
// malformed bodies refused rather than half read.
#include "core/multipart.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace lumora::platform {
namespace {

// One part as the reader hands it over: the three header fields come with the header callback and
// the content grows with the data callback. The defaulted comparison covers all four fields, so
// whole lists can be compared at once.
struct Part {
  std::string name;
  std::string filename;
  std::string content_type;
  std::string content;
  bool operator==(const Part&) const = default;
};

// Reads `body` fed in pieces of `piece` bytes.
std::pair<bool, std::vector<Part>> read(const std::string& type, const std::string& body,
                                        std::size_t piece) {
  std::vector<Part> parts;
  bool ok = read_multipart(
      type,
      [&](const httplib::ContentReceiver& receiver) {
        // The last piece may be shorter: 10 bytes in pieces of 7 arrive as 7 and then 3. The piece
        // size must not be 0, or the loop would never advance.
        for (std::size_t at = 0; at < body.size(); at += piece) {
          // A receiver that returns false wants no more data, so feeding stops and the failure is
          // passed back to the reader.
          if (!receiver(body.data() + at, std::min(piece, body.size() - at))) return false;
        }
        return true;
      },
      [&](const httplib::MultipartFormData& field) {
        // Opens the part that the data callback then fills through back(), so a part's header has
        // to be reported before its data.
        parts.push_back({field.name, field.filename, field.content_type, ""});
        return true;
      },
      [&](const char* data, std::size_t size) {
        // Appended, not assigned, since the content of one part may come in several calls.
        parts.back().content.append(data, size);
        return true;
      });
  return {ok, parts};
}

TEST(MultipartTest, PartsAreFoundWhateverThePieces) {
  // Both contents hold a line that starts like the delimiter and then breaks off, \r\n--xy and
  // \r\n--x against \r\n--xyz, so such bytes must be given back as content. The filename contains
  // " name=", which must not be taken for the field's name, and the preamble belongs to no part.
  const std::string body =
      "preamble\r\n--xyz\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nline one\r\n--xy"
      "\r\n--xyz\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a name=b.png\"\r\n"
      "Content-Type: image/png\r\n\r\n\x89PNG\r\n--x\r\n--xyz--\r\n";
  const std::vector<Part> expected = {
      {"note", "", "", "line one\r\n--xy"},
      {"file", "a name=b.png", "image/png", "\x89PNG\r\n--x"},
  };
  // Pieces of 1 split the delimiters and headers at each byte, while 100000 is more than the whole
  // body and delivers it in one call.
  for (std::size_t piece : {1u, 2u, 5u, 7u, 64u, 100000u}) {
    SCOPED_TRACE(piece);
    for (const char* type :
         {"multipart/form-data; boundary=xyz", "multipart/form-data; boundary=\"xyz\""}) {
      auto [ok, parts] = read(type, body, piece);
      EXPECT_TRUE(ok);
      EXPECT_EQ(parts, expected);
    }
  }
}

TEST(MultipartTest, MalformedBodiesAreRefused) {
  // A well-formed start without its closing delimiter. The first case closes it properly, so there
  // the missing boundary in the type is the sole reason to refuse.
  const std::string part = "--b\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\ndata";
  struct Case {
    const char* name;
    std::string type;
    std::string body;
  } cases[] = {
      {"no boundary in the type", "multipart/form-data", part + "\r\n--b--\r\n"},
      {"no closing delimiter", "multipart/form-data; boundary=b", part},
      {"part without a name", "multipart/form-data; boundary=b",
       "--b\r\nContent-Disposition: form-data\r\n\r\nx\r\n--b--\r\n"},
      {"part that is not form data", "multipart/form-data; boundary=b",
       "--b\r\nContent-Disposition: attachment; name=\"f\"\r\n\r\nx\r\n--b--\r\n"},
      {"header line without a colon", "multipart/form-data; boundary=b",
       "--b\r\nContent-Disposition form-data\r\n\r\nx\r\n--b--\r\n"},
      {"text after a delimiter", "multipart/form-data; boundary=b",
       "--b junk\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nx\r\n--b--\r\n"},
      {"endless part headers", "multipart/form-data; boundary=b",
       "--b\r\nContent-Disposition: form-data; name=\"f\"\r\nX: " + std::string(20000, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Just the verdict is checked. Parts may have been handed over before the refusal, so a caller
    // must not rely on them until the read has returned true.
    EXPECT_FALSE(read(c.type, c.body, 3).first);
  }
}

}  // namespace
}  // namespace lumora::platform
