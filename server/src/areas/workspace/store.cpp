#include "areas/workspace/store.hpp"

#include "core/records.hpp"

namespace lumora::platform::workspace {
namespace {

constexpr std::size_t kTitleMaxChars = 200;
constexpr std::size_t kImagesMax = 50;
constexpr std::size_t kAddressMaxBytes = 4 * 1024 * 1024;  // data: addresses carry the picture

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Addresses end up as <img src>, downloads and new windows: web addresses, paths of the
// platform and inline media only, never script or file addresses.
bool valid_address(std::string_view url) {
  if (url.empty()) return true;
  if (url.size() > kAddressMaxBytes) return false;
  if (url.find_first_of(" \t\r\n\"'<>") != std::string_view::npos) return false;
  return starts_with(url, "http://") || starts_with(url, "https://") || starts_with(url, "/") ||
         starts_with(url, "data:image/") || starts_with(url, "data:video/") ||
         starts_with(url, "data:audio/");
}

bool valid_type(std::string_view type) {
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

Result<MaterialInput> read_material(const json& body) {
  Fields f(body);
  MaterialInput in;
  in.type = f.text("type", "素材类型");
  in.title = trimmed(f.text("title", "标题"));
  in.content = f.optional_text("content", "内容").value_or("");
  in.file_url = f.optional_text("fileUrl", "文件地址").value_or("");
  in.file_type = f.optional_text("fileType", "文件类型").value_or("");
  in.thumbnail = f.optional_text("thumbnail", "缩略图").value_or("");
  if (f.failed()) return fail(f.error());
  if (!valid_type(in.type)) return fail("素材类型（type）无效");
  if (in.title.empty()) return fail("请输入标题");
  // A long generated title is shortened rather than losing the result.
  in.title = cut_chars(in.title, kTitleMaxChars);
  if (!valid_address(in.file_url)) return fail("文件地址（fileUrl）格式不正确");
  if (!valid_address(in.thumbnail)) return fail("缩略图（thumbnail）格式不正确");
  if (in.file_type.size() > 32) return fail("文件类型（fileType）无效");

  if (body.contains("images") && !body.at("images").is_null()) {
    const json& images = body.at("images");
    if (!images.is_array()) return fail("图片（images）应为地址列表");
    if (images.size() > kImagesMax) return fail("图片（images）最多 50 张");
    std::vector<std::string> list;
    for (const json& item : images) {
      if (!item.is_string()) return fail("图片（images）应为地址列表");
      std::string url = item.get<std::string>();
      if (url.empty()) continue;
      if (!valid_address(url)) return fail("图片地址格式不正确");
      list.push_back(std::move(url));
    }
    in.images = std::move(list);
  }
  if (body.contains("usagePlatforms") && !body.at("usagePlatforms").is_null()) {
    const json& value = body.at("usagePlatforms");
    if (value.is_string()) {
      in.usage_platforms = value.get<std::string>();
    } else if (value.is_array()) {
      in.usage_platforms = value.dump();
    } else {
      return fail("适用平台（usagePlatforms）应为文本或列表");
    }
    if (in.usage_platforms->size() > 100000) return fail("适用平台（usagePlatforms）过长");
  }
  return in;
}

Result<std::int64_t> insert_material(Connection& db, std::int64_t user_id, const MaterialInput& in,
                                     std::int64_t created_at) {
  auto stmt = db.prepare(
      "INSERT INTO materials (user_id, type, title, content, images, usage_platforms, file_url,"
      " file_type, thumbnail, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  if (!stmt) return fail(stmt.error());
  std::optional<std::string> images;
  if (in.images) images = json(*in.images).dump();
  stmt->bind(1, user_id)
      .bind(2, in.type)
      .bind(3, in.title)
      .bind(4, in.content)
      .bind(5, images)
      .bind(6, in.usage_platforms)
      .bind(7, in.file_url)
      .bind(8, in.file_type)
      .bind(9, in.thumbnail)
      .bind(10, created_at)
      .bind(11, created_at);
  if (auto ok = stmt->run(); !ok) return fail(ok.error());
  return db.last_insert_id();
}

namespace {

constexpr const char* kMaterialColumns =
    "id, user_id, type, title, content, images, usage_platforms, file_url, file_type,"
    " thumbnail, downloaded_at, created_at, updated_at";

json material_json(sql::Row& r) {
  json images = nullptr;
  if (auto text = r.optional_text("images")) {
    images = json::parse(*text, nullptr, false);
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
  if (filter.keyword) keyword = sql::like_contains(*filter.keyword);
  std::optional<std::int64_t> downloaded;
  if (filter.downloaded) downloaded = *filter.downloaded ? 1 : 0;
  return sql::page(db,
                   {kMaterialColumns,
                    "FROM materials WHERE user_id = ?1 AND (?2 IS NULL OR type = ?2)"
                    " AND (?3 IS NULL OR title LIKE ?3 ESCAPE '\\' OR content LIKE ?3 ESCAPE '\\')"
                    " AND (?4 IS NULL OR (downloaded_at IS NOT NULL) = ?4)",
                    "ORDER BY created_at DESC, id DESC"},
                   limit, offset, material_json, owner, filter.type, keyword, downloaded);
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
  auto stmt = db.prepare(
      "INSERT INTO notifications (user_id, type, title, content, metadata, is_read, created_at)"
      " VALUES (?, ?, ?, ?, ?, ?, ?)");
  if (!stmt) return fail(stmt.error());
  std::optional<std::string> metadata;
  if (in.metadata) metadata = in.metadata->dump();
  stmt->bind(1, user_id)
      .bind(2, in.type)
      .bind(3, in.title)
      .bind(4, in.content)
      .bind(5, metadata)
      .bind(6, read)
      .bind(7, created_at);
  if (auto ok = stmt->run(); !ok) return fail(ok.error());
  return db.last_insert_id();
}

}  // namespace lumora::platform::workspace
