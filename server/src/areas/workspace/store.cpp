// The workspace's queries: the content library and the notification centre.
#include "areas/workspace/store.hpp"

#include "core/dates.hpp"
#include "core/json_text.hpp"
#include "core/records.hpp"

namespace lumora::platform::workspace {
namespace {

// Checks material bodies, then reads and writes the material and notification rows of one user.
// read_material turns a request body into a MaterialInput, which insert_material stores without
// checking again, and material_json builds the public form of a row for both the listing and the
// single lookup. Reads, updates and deletes carry the user id in their WHERE clause, so another
// user's row looks the same as a missing one. Row times are handed in by the caller, and database
// errors come back as failed results.
constexpr std::size_t kTitleMaxChars = 200;
// Longer titles are cut to kTitleMaxChars; beyond this they are refused. Pages title a saved
// result with the description typed for it, line breaks and all.
constexpr std::size_t kTitleTakenChars = 1000;
constexpr std::size_t kContentMaxChars = 100000;
constexpr std::size_t kImagesMax = 50;
constexpr std::size_t kAddressMaxBytes = 4 * 1024 * 1024;  // data: addresses carry the picture

bool starts_with(std::string_view text, std::string_view prefix) {
  // substr stops at the end of the text, so a text shorter than the prefix compares unequal
  // instead of reading past its end.
  return text.substr(0, prefix.size()) == prefix;
}

// Addresses end up as <img src>, downloads and new windows: web addresses, paths of the
// platform and inline media only, never script or file addresses.
bool valid_address(std::string_view url) {
  // Empty means no address was given: read_material fills absent optional addresses with "", and
  // those must pass.
  if (url.empty()) return true;
  if (url.size() > kAddressMaxBytes) return false;
  // Whitespace, quotes and angle brackets would end or break an HTML attribute, so they are
  // refused anywhere in the address, not only at its start.
  if (url.find_first_of(" \t\r\n\"'<>") != std::string_view::npos) return false;
  return starts_with(url, "http://") || starts_with(url, "https://") || starts_with(url, "/") ||
         starts_with(url, "data:image/") || starts_with(url, "data:video/") ||
         starts_with(url, "data:audio/");
}

bool valid_type(std::string_view type) {
  // The length is in bytes, which equals characters here because the loop admits ASCII letters,
  // digits, '-' and '_' only: "cover_2" passes, "a b" does not.
  if (type.empty() || type.size() > 64) return false;
  for (char c : type) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Cuts after `max` characters without splitting a UTF-8 sequence.
std::string cut_chars(const std::string& text, std::size_t max) {
  // UTF-8 continuation bytes look like 10xxxxxx, so only bytes outside that pattern start a
  // character and are counted. With max 3, "标题ab" has starts at bytes 0, 3, 6 and 7; the fourth
  // start finds count at 3 and the first 7 bytes are returned.
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == max) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}

}  // namespace

// Works in two passes: Fields collects the plain text members and their first checks, then the
// rules it does not cover run by hand. The first broken rule ends the reading with its message, so
// a returned MaterialInput has passed them all.
Result<MaterialInput> read_material(const json& body) {
  Fields f(body);
  MaterialInput in;
  in.type = f.text("type", "素材类型", line(64));
  in.title = trimmed(f.text("title", "标题", lines(kTitleTakenChars)));
  in.content = f.optional_text("content", "内容", lines(kContentMaxChars)).value_or("");
  in.file_url = f.optional_text("fileUrl", "文件地址", line(kAddressMaxBytes)).value_or("");
  in.file_type = f.optional_text("fileType", "文件类型", line(32)).value_or("");
  in.thumbnail = f.optional_text("thumbnail", "缩略图", line(kAddressMaxBytes)).value_or("");
  // Must come before the checks below, which would otherwise judge members that Fields has already
  // refused and report a less fitting message.
  if (f.failed()) return fail(f.error());
  if (!valid_type(in.type)) return fail("素材类型（type）无效");
  if (in.title.empty()) return fail("请输入标题");
  // A long generated title is shortened rather than losing the result.
  in.title = cut_chars(in.title, kTitleMaxChars);
  if (!valid_address(in.file_url)) return fail("文件地址（fileUrl）格式不正确");
  if (!valid_address(in.thumbnail)) return fail("缩略图（thumbnail）格式不正确");
  // size() counts bytes, so this bounds the stored length even where the text holds multi-byte
  // characters.
  if (in.file_type.size() > 32) return fail("文件类型（fileType）无效");

  if (body.contains("images") && !body.at("images").is_null()) {
    const json& images = body.at("images");
    if (!images.is_array()) return fail("图片（images）应为地址列表");
    // Counts the entries as sent, before empty ones are skipped: 51 entries are refused even if
    // two of them are empty.
    if (images.size() > kImagesMax) return fail("图片（images）最多 50 张");
    std::vector<std::string> list;
    for (const json& item : images) {
      if (!item.is_string()) return fail("图片（images）应为地址列表");
      std::string url = item.get<std::string>();
      if (url.empty()) continue;
      if (!valid_address(url)) return fail("图片地址格式不正确");
      list.push_back(std::move(url));
    }
    // Set even when the list ended up empty, so an empty list is stored as "[]" while an absent or
    // null member stays unset.
    in.images = std::move(list);
  }
  if (body.contains("usagePlatforms") && !body.at("usagePlatforms").is_null()) {
    const json& value = body.at("usagePlatforms");
    if (value.is_string()) {
      in.usage_platforms = value.get<std::string>();
    } else if (value.is_array()) {
      // A list is kept as its JSON text in the same column as plain text, and material_json hands
      // it back as text, not as a list.
      in.usage_platforms = value.dump();
    } else {
      return fail("适用平台（usagePlatforms）应为文本或列表");
    }
    // Measured after the list was turned into JSON, so brackets, quotes and commas count towards
    // the limit, in bytes.
    if (in.usage_platforms->size() > 100000) return fail("适用平台（usagePlatforms）过长");
  }
  return in;
}

Result<std::int64_t> insert_material(Connection& db, std::int64_t user_id, const MaterialInput& in,
                                     std::int64_t created_at) {
  std::optional<std::string> images;
  // Leaves `images` unset when the input has none, which keeps "no list" apart from an empty list
  // in the row.
  if (in.images) images = json(*in.images).dump();
  return sql::insert(
      db,
      "INSERT INTO materials (user_id, type, title, content, images, usage_platforms, file_url,"
      " file_type, thumbnail, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      user_id, in.type, in.title, in.content, images, in.usage_platforms, in.file_url, in.file_type,
      in.thumbnail, created_at, created_at);
}

namespace {

// Shared by list_materials and load_material. material_json looks columns up by name, so a field
// added there needs its column here too.
constexpr const char* kMaterialColumns =
    "id, user_id, type, title, content, images, usage_platforms, file_url, file_type,"
    " thumbnail, downloaded_at, created_at, updated_at";

json material_json(sql::Row& r) {
  json images = nullptr;
  if (auto text = r.optional_text("images")) {
    images = parse_json(*text);
    // A row whose stored text is not valid JSON shows null pictures instead of failing the whole
    // page it is on.
    if (images.is_discarded()) images = nullptr;
  }
  return {{"id", r.int64("id")},
          {"userId", r.int64("user_id")},
          {"type", r.text("type")},
          {"title", r.text("title")},
          {"content", r.text("content")},
          {"images", std::move(images)},
          {"usagePlatforms", r.text_or_null("usage_platforms")},
          {"fileUrl", r.text("file_url")},
          {"fileType", r.text("file_type")},
          {"thumbnail", r.text("thumbnail")},
          {"downloadedAt", iso_time_or_null(r.optional_int64("downloaded_at"))},
          {"createdAt", iso_time(r.int64("created_at"))},
          {"updatedAt", iso_time(r.int64("updated_at"))}};
}

}  // namespace

Result<sql::PageOf<json>> list_materials(Connection& db, std::int64_t owner,
                                         const MaterialFilter& filter, std::int64_t limit,
                                         std::int64_t offset) {
  std::optional<std::string> keyword;
  // Makes a LIKE pattern of the keyword; the condition below names backslash as the escape
  // character and binds the pattern twice, for title and content.
  if (filter.keyword) keyword = sql::like_contains(*filter.keyword);
  std::optional<std::int64_t> downloaded;
  // SQLite yields 1 or 0 for IS NOT NULL, so the flag is compared as a number. An unset filter
  // stays unset, which differs from false: false asks for materials without a download time.
  if (filter.downloaded) downloaded = *filter.downloaded ? 1 : 0;
  sql::Where where("FROM materials WHERE user_id = ?", owner);
  where.and_if(filter.type, "type = ?")
      .and_if_each(keyword, "(title LIKE ? ESCAPE '\\' OR content LIKE ? ESCAPE '\\')", 2)
      .and_if(downloaded, "(downloaded_at IS NOT NULL) = ?");
  // The id breaks ties between materials created at the same time; without it, such rows could
  // repeat or go missing between pages.
  return sql::select_page(db, kMaterialColumns, where, "ORDER BY created_at DESC, id DESC", limit,
                          offset, material_json);
}

Result<std::optional<json>> load_material(Connection& db, std::int64_t owner, std::int64_t id) {
  return sql::one(
      db,
      std::string("SELECT ") + kMaterialColumns + " FROM materials WHERE id = ? AND user_id = ?",
      material_json, id, owner);
}

Result<std::int64_t> add_notification(Connection& db, std::int64_t user_id,
                                      const NotificationInput& in, std::int64_t created_at,
                                      bool read) {
  std::optional<std::string> metadata;
  // Absent metadata leaves the column NULL, while metadata holding a JSON null is stored as the
  // text "null".
  if (in.metadata) metadata = in.metadata->dump();
  return sql::insert(
      db,
      "INSERT INTO notifications (user_id, type, title, content, metadata, is_read, created_at)"
      " VALUES (?, ?, ?, ?, ?, ?, ?)",
      user_id, in.type, in.title, in.content, metadata, read, created_at);
}

// A single statement covers every mix of changes. An unset title or content binds NULL and
// COALESCE keeps the old value, while an empty string replaces it. The download time needs its own
// flag because NULL is a real value there: set_downloaded with no time clears it. updated_at moves
// to `now` even when nothing else changes.
Result<bool> update_material(Connection& db, std::int64_t owner, std::int64_t id,
                             const MaterialChange& change, std::int64_t now) {
  return sql::changed(
      db,
      "UPDATE materials SET title = COALESCE(?1, title), content = COALESCE(?2, content),"
      " downloaded_at = CASE WHEN ?3 THEN ?4 ELSE downloaded_at END, updated_at = ?5"
      " WHERE id = ?6 AND user_id = ?7",
      change.title, change.content, change.set_downloaded, change.downloaded_at, now, id, owner);
}

Result<std::optional<std::vector<std::string>>> delete_material(Connection& db, std::int64_t owner,
                                                                std::int64_t id) {
  using Addresses = std::vector<std::string>;
  // The addresses have to be read before the DELETE, since they are gone with the row afterwards.
  auto held = sql::one(
      db, "SELECT file_url, thumbnail, images FROM materials WHERE id = ? AND user_id = ?",
      [](sql::Row& r) {
        Addresses addresses{r.text("file_url"), r.text("thumbnail")};
        // A missing list counts as empty, and text that is not a JSON array adds nothing, so a
        // damaged list does not keep the material from being deleted.
        json images = parse_json(r.optional_text("images").value_or("[]"));
        if (images.is_array()) {
          for (const auto& image : images) {
            if (image.is_string()) addresses.push_back(image.get<std::string>());
          }
        }
        return addresses;
      },
      id, owner);
  if (!held) return fail(held.error());
  if (!*held) return std::optional<Addresses>();
  auto gone = sql::changed(db, "DELETE FROM materials WHERE id = ? AND user_id = ?", id, owner);
  if (!gone) return fail(gone.error());
  // The row was there for the SELECT but gone at the DELETE, for instance through a second
  // request. Reporting nothing hands the addresses only to the caller whose DELETE removed the
  // row.
  if (!*gone) return std::optional<Addresses>();
  return held;
}

Result<json> list_notifications(Connection& db, std::int64_t owner,
                                const std::optional<std::string>& type) {
  std::int64_t unread = 0;
  sql::Where where("FROM notifications WHERE user_id = ?", owner);
  where.and_if(type, "type = ?");
  auto list = sql::select_json(
      db, "id, type, title, content, metadata, is_read, created_at", where,
      "ORDER BY created_at DESC, id DESC LIMIT 500", [&unread](sql::Row& r) -> json {
        json metadata = nullptr;
        if (auto text = r.optional_text("metadata")) {
          metadata = parse_json(*text);
          if (metadata.is_discarded()) metadata = nullptr;
        }
        bool read = r.flag("is_read");
        if (!read) ++unread;
        return {{"id", r.int64("id")},
                {"type", r.text("type")},
                {"title", r.text("title")},
                {"content", r.text("content")},
                {"metadata", std::move(metadata)},
                {"isRead", read},
                {"createdAt", local_time(r.int64("created_at"), "%Y-%m-%d %H:%M:%S")}};
      });
  if (!list) return fail(list.error());
  std::int64_t total = static_cast<std::int64_t>(list->size());
  return json{{"list", std::move(*list)}, {"total", total}, {"unreadCount", unread}};
}

// The condition leaves out is_read, so marking a notification that is already read still matches
// the row and returns true.
Result<bool> mark_notification_read(Connection& db, std::int64_t owner, std::int64_t id) {
  return sql::changed(db, "UPDATE notifications SET is_read = 1 WHERE id = ? AND user_id = ?", id,
                      owner);
}

// Only unread rows are touched, so the count is of notifications that really changed; a second
// call in a row returns 0.
Result<int> mark_all_notifications_read(Connection& db, std::int64_t owner) {
  return sql::exec(db, "UPDATE notifications SET is_read = 1 WHERE user_id = ? AND is_read = 0",
                   owner);
}

Result<bool> delete_notification(Connection& db, std::int64_t owner, std::int64_t id) {
  return sql::changed(db, "DELETE FROM notifications WHERE id = ? AND user_id = ?", id, owner);
}

}  // namespace lumora::platform::workspace
