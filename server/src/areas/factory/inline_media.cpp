// Moving inline data addresses of older generation records into uploads at start.
#include "areas/factory/inline_media.hpp"

#include <sodium.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "areas/media/uploads.hpp"
#include "core/query.hpp"
#include "core/records.hpp"

namespace lumora::platform::factory {
namespace {

constexpr std::string_view kData = "data:";

// Where an inline address ends in running text.
bool ends_address(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '\'' || c == '<' ||
         c == '>' || c == ')' || c == ']';
}

// Byte offset and length within the searched text, valid only for that same text.
struct Found {
  std::size_t at, length;
};

// Inline media addresses ("data:image/…", "data:video/…") in a text, in order.
std::vector<Found> inline_addresses(std::string_view text) {
  std::vector<Found> found;
  for (std::size_t at = text.find(kData); at != std::string_view::npos;
       at = text.find(kData, at + 1)) {
    std::string_view rest = text.substr(at + kData.size());
    // Other uses of "data:", such as "metadata: 3" in prose, are passed over and the search goes
    // on one character later.
    if (rest.substr(0, 6) != "image/" && rest.substr(0, 6) != "video/") continue;
    std::size_t end = at;
    while (end < text.size() && !ends_address(text[end])) ++end;
    found.push_back({at, end - at});
    // The loop adds 1, so the next search starts right at `end`. In "x data:image/png;base64,AA y"
    // the address is at 2 with length 24, `end` is 26 and `at` becomes 25.
    at = end - 1;
  }
  return found;
}

// The bytes of a base64 data address; nothing for other encodings or bad data.
std::optional<std::string> decoded(std::string_view address) {
  auto comma = address.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view head = address.substr(0, comma);
  // ";base64" is 7 characters; the size test comes first because the unsigned subtraction would
  // wrap on a shorter head.
  if (head.size() < 7 || head.substr(head.size() - 7) != ";base64") return std::nullopt;
  std::string_view data = address.substr(comma + 1);
  // Base64 turns four characters into at most three bytes, so the length of the text is always
  // room enough.
  std::string bytes(data.size(), '\0');
  std::size_t length = 0;
  // Line breaks and spaces inside the data are skipped. With no end pointer given, any other stray
  // character makes the call fail instead of yielding a shortened result.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), data.data(),
                        data.size(), "\r\n ", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// Turns inline addresses of one owner into uploads, each address once.
class Mover {
 public:
  Mover(const Settings& settings, Connection& db, std::int64_t owner, MovedMedia& moved,
        std::int64_t now)
      : settings_(settings), db_(db), owner_(owner), moved_(moved), now_(now) {}

  // The upload address, or nothing when the bytes are of no known kind.
  Result<std::optional<std::string>> store(const std::string& address) {
    // Empty results are remembered too, so data of an unknown kind is decoded only once. The map
    // belongs to one owner, since an upload has one owner.
    if (auto known = done_.find(address); known != done_.end()) return known->second;
    std::optional<std::string> url;
    if (auto bytes = decoded(address)) {
      if (auto kind = uploads::sniff_media(*bytes)) {
        auto stored = uploads::store_bytes(settings_, db_, owner_, *bytes, *kind,
                                           std::string("generated.") + kind->extension, now_);
        // A failed write is an error and stops the whole move, unlike unreadable data or an
        // unknown kind, which give an empty address.
        if (!stored) return fail(stored.error());
        url = stored->url;
        ++moved_.files;
      }
    }
    done_[address] = url;
    return url;
  }

 private:
  const Settings& settings_;
  Connection& db_;
  std::int64_t owner_;
  MovedMedia& moved_;
  std::int64_t now_;
  std::map<std::string, std::optional<std::string>> done_;
};

// A text without its inline addresses, each handed to `take`; label-only lines
// ("[图片1] data:…") go with them.
template <class Take>
Result<std::string> strip_text(const std::string& text, Take&& take) {
  std::string out;
  std::size_t from = 0;
  for (const Found& f : inline_addresses(text)) {
    out.append(text, from, f.at - from);
    // `out` already holds the text before the address, so whatever `take` appends lands exactly
    // where the address stood. The history pass uses this; the material pass appends nothing.
    if (auto ok = take(text.substr(f.at, f.length), out); !ok) return fail(ok.error());
    from = f.at + f.length;
  }
  out.append(text, from, std::string::npos);
  return out;
}

// Drops lines left holding only a picture label, and runs of blank lines.
std::string tidy(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  int blanks = 0;
  // `<=` lets the piece after the last line break be handled as well, even when empty; `start`
  // then becomes size + 1 and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    std::string bare = trimmed(line);
    // "[图片1]" alone on a line is a label and goes; "[图片1] /uploads/…" does not end in a bracket
    // and stays.
    bool label = bare.size() > 2 && bare.rfind("[图片", 0) == 0 && bare.back() == ']';
    if (!label) {
      // At most one blank line in a row is kept: "a\n\n\nb" becomes "a\n\nb". A dropped label does
      // not reset the count, so blank lines around it merge as well.
      blanks = bare.empty() ? blanks + 1 : 0;
      if (blanks <= 1) out += line + "\n";
    }
    start = end + 1;
  }
  return trimmed(out);
}

// Filled by position in move_inline_media, so the order of the members must match the order of the
// values there.
struct MaterialRow {
  std::int64_t id, owner;
  std::string content, file_url, file_type, thumbnail;
  std::optional<std::string> images;
};

// Gives true when the row was rewritten and false when there was nothing to move. `m` is changed
// in place along the way.
Result<bool> move_material(Mover& mover, Connection& db, MaterialRow& m) {
  std::vector<std::string> images;
  if (m.images) {
    // Parsing without exceptions: text that is not a JSON array reads as an empty picture list.
    json list = json::parse(*m.images, nullptr, false);
    if (list.is_array()) {
      for (const json& item : list) {
        if (item.is_string()) images.push_back(item.get<std::string>());
      }
    }
  }
  bool changed = false;
  for (std::string& image : images) {
    if (image.rfind(kData, 0) != 0) continue;
    auto url = mover.store(image);
    if (!url) return fail(url.error());
    // An unknown kind stays as the picture it was.
    if (*url) {
      image = **url;
      changed = true;
    }
  }
  // These fields count only when the whole value is an inline address, hence the test at position
  // 0. A picture also present in the list gets the same upload address from the mover.
  for (std::string* field : {&m.file_url, &m.thumbnail}) {
    if (field->rfind(kData, 0) != 0) continue;
    auto url = mover.store(*field);
    if (!url) return fail(url.error());
    if (*url) {
      *field = **url;
      changed = true;
    }
  }
  // The same picture often stands in both the text and the list; comparing addresses keeps it from
  // being listed twice.
  auto add_image = [&](const std::string& url) {
    if (std::find(images.begin(), images.end(), url) == images.end()) images.push_back(url);
  };
  auto text = strip_text(m.content, [&](const std::string& address, std::string&) -> Result<void> {
    // Set before storing, because the address leaves the text whether or not an upload comes of
    // it.
    changed = true;
    auto url = mover.store(address);
    if (!url) return fail(url.error());
    bool video = address.rfind("data:video/", 0) == 0;
    if (*url && video) {
      // A video found in the text becomes the material's file only while it has none; an existing
      // file_url is not replaced.
      if (m.file_url.empty()) {
        m.file_url = **url;
        m.file_type = "video";
      }
    } else if (*url) {
      add_image(**url);
    } else if (!video) {
      add_image(address);  // out of the text, kept as a picture
    }
    return {};
  });
  if (!text) return fail(text.error());
  if (!changed) return false;
  m.content = tidy(*text);
  // Runs after the text pass, so a picture found only in the text can still serve as thumbnail and
  // main file. Values already present are kept.
  if (m.thumbnail.empty() && !images.empty()) m.thumbnail = images.front();
  if (m.file_url.empty() && !images.empty()) {
    m.file_url = images.front();
    if (m.file_type.empty()) m.file_type = "image";
  }
  auto updated =
      sql::exec(db,
                "UPDATE materials SET content = ?, images = ?, file_url = ?, file_type = ?,"
                " thumbnail = ? WHERE id = ?",
                m.content, json(images).dump(), m.file_url, m.file_type, m.thumbnail, m.id);
  if (!updated) return fail(updated.error());
  return true;
}

}  // namespace

Result<MovedMedia> move_inline_media(const Settings& settings, Connection& db, std::int64_t now) {
  MovedMedia moved;
  // One transaction spans both tables, so the record changes take effect together at the commit or
  // not at all.
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  // One mover per owner, made when first needed. All of them add to the same `moved`, so its file
  // count is a total over owners.
  std::map<std::int64_t, std::unique_ptr<Mover>> movers;
  auto mover_for = [&](std::int64_t owner) -> Mover& {
    auto& slot = movers[owner];
    if (!slot) slot = std::make_unique<Mover>(settings, db, owner, moved, now);
    return *slot;
  };

  // The LIKE tests are only a coarse filter: "metadata: 3" matches too, and move_material then
  // reports no change.
  auto materials = sql::all(
      db,
      "SELECT id, user_id, content, images, file_url, file_type, thumbnail FROM materials"
      " WHERE content LIKE '%data:%' OR images LIKE '%data:%' OR file_url LIKE 'data:%'"
      " OR thumbnail LIKE 'data:%'",
      [](sql::Row& r) {
        return MaterialRow{
            r.int64("id"),       r.int64("user_id"),  r.text("content"),        r.text("file_url"),
            r.text("file_type"), r.text("thumbnail"), r.optional_text("images")};
      });
  if (!materials) return fail(materials.error());
  for (MaterialRow& m : *materials) {
    auto done = move_material(mover_for(m.owner), db, m);
    if (!done) return fail(done.error());
    if (*done) ++moved.materials;
  }

  struct HistoryRow {
    std::int64_t id, owner;
    std::string content;
  };
  auto history =
      sql::all(db, "SELECT id, user_id, content FROM ai_history WHERE content LIKE '%data:%'",
               [](sql::Row& r) {
                 return HistoryRow{r.int64("id"), r.int64("user_id"), r.text("content")};
               });
  if (!history) return fail(history.error());
  for (const HistoryRow& h : *history) {
    Mover& mover = mover_for(h.owner);
    bool changed = false;
    auto text =
        strip_text(h.content, [&](const std::string& address, std::string& out) -> Result<void> {
          // True as soon as one address was found, even if its data could not be stored and is
          // simply left out.
          changed = true;
          auto url = mover.store(address);
          if (!url) return fail(url.error());
          // In place: "[图片1] data:…" becomes "[图片1] /uploads/…".
          if (*url) out += **url;
          return {};
        });
    if (!text) return fail(text.error());
    // Text without an inline address is not written back, so tidy leaves the blank lines of such
    // records alone.
    if (!changed) continue;
    auto updated =
        sql::exec(db, "UPDATE ai_history SET content = ? WHERE id = ?", tidy(*text), h.id);
    if (!updated) return fail(updated.error());
    ++moved.history;
  }
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return moved;
}

}  // namespace lumora::platform::factory
