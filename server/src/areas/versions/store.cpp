// The mobile app versions' queries.
#include "areas/versions/store.hpp"

#include "core/records.hpp"
#include "core/sort_order.hpp"

namespace lumora::platform::versions {
namespace {

// Shared by the list and the single-row queries, so `version_json` finds the same names whichever
// query produced the row.
constexpr const char* kColumns =
    "id, platform, version_name, version_code, download_url, update_content, force_update,"
    " status, size, created_at, updated_at";

json version_json(sql::Row& r) {
  return {{"id", r.int64("id")},
          {"platform", r.text("platform")},
          {"versionName", r.text("version_name")},
          {"versionCode", r.int64("version_code")},
          {"downloadUrl", r.text("download_url")},
          {"updateContent", r.text("update_content")},
          {"forceUpdate", r.flag("force_update")},
          {"status", r.text("status")},
          {"size", r.text("size")},
          {"createdAt", iso_time(r.int64("created_at"))},
          {"updatedAt", iso_time(r.int64("updated_at"))}};
}

// `rest` goes into the SQL text as it stands, so it must be fixed text, with values passed as
// parameters.
std::string select(const char* rest) {
  return std::string("SELECT ") + kColumns + " FROM app_versions " + rest;
}

}  // namespace

Result<sql::PageOf<json>> list_versions(Connection& db, const VersionFilter& filter,
                                        const Page& page) {
  sql::Where where("FROM app_versions WHERE 1 = 1");
  where.and_if(filter.platform, "platform = ?");
  where.and_if(filter.status, "status = ?");
  return sql::select_page(db, kColumns, where, filter.order, page.size, page.offset(),
                          version_json);
}

Result<std::optional<json>> load_version(Connection& db, std::int64_t id) {
  return sql::one(db, select("WHERE id = ?"), version_json, id);
}

Result<std::optional<json>> latest_version(Connection& db, const std::string& platform) {
  // The highest `version_code` wins, not the name or the creation time, and the higher id wins
  // between equal codes. With 101 active and 102 inactive the answer is 101; with no active
  // version it is empty.
  return sql::one(db,
                  select("WHERE platform = ? AND status = 'active'"
                         " ORDER BY version_code DESC, id DESC LIMIT 1"),
                  version_json, platform);
}

Result<std::int64_t> insert_version(Connection& db, const VersionInput& in, std::int64_t now) {
  // The three dereferences need values that are present, which `read_input` ensures when creating.
  // The other members fall back to the same defaults as the table's columns, so a version is
  // active unless the input says otherwise.
  return sql::insert(db,
                     "INSERT INTO app_versions (platform, version_name, version_code, download_url,"
                     " update_content, force_update, status, size, created_at, updated_at)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     *in.platform, *in.name, *in.code, in.url.value_or(""), in.content.value_or(""),
                     in.force.value_or(false), in.status.value_or("active"), in.size.value_or(""),
                     now, now);
}

Result<bool> update_version(Connection& db, std::int64_t id, const VersionInput& in,
                            std::int64_t now) {
  // An absent flag must reach the statement as NULL so that COALESCE keeps the stored one, while
  // an explicit false becomes 0 and is written.
  std::optional<std::int64_t> force;
  if (in.force) force = *in.force ? 1 : 0;
  // An absent member is bound as NULL and keeps its column. An empty string is not NULL, so
  // sending an empty `downloadUrl` clears the link. SQLite counts matched rows as changed even
  // when the values stay the same, so false means that the id does not exist.
  return sql::changed(
      db,
      "UPDATE app_versions SET platform = COALESCE(?, platform),"
      " version_name = COALESCE(?, version_name), version_code = COALESCE(?, version_code),"
      " download_url = COALESCE(?, download_url), update_content = COALESCE(?, update_content),"
      " force_update = COALESCE(?, force_update), status = COALESCE(?, status),"
      " size = COALESCE(?, size), updated_at = ? WHERE id = ?",
      in.platform, in.name, in.code, in.url, in.content, force, in.status, in.size, now, id);
}

Result<bool> delete_version(Connection& db, std::int64_t id) {
  return sql::changed(db, "DELETE FROM app_versions WHERE id = ?", id);
}

std::expected<std::string, std::string> version_order(const std::optional<std::string>& sort,
                                                      const std::optional<std::string>& order) {
  // Status sorts as plain text here, which puts 'active' before 'inactive' when ascending, so no
  // ranking is needed.
  static constexpr SortColumn kSortable[] = {
      {"createdAt", "created_at"},
      {"versionCode", "version_code"},
      {"status", "status"},
  };
  // The id as last key keeps rows with equal values in one order across pages.
  return order_by(sort, order, kSortable, "ORDER BY created_at DESC, id DESC", "id DESC");
}

}  // namespace lumora::platform::versions
