// Digital humans, voice clones and video clones with their job worker.
#include <spdlog/spdlog.h>

#include <array>

#include "core/app.hpp"
#include "areas/humans/clone_worker.hpp"
#include "areas/humans/humans_sources.hpp"
#include "core/records.hpp"
#include "core/http_api.hpp"
#include "core/area.hpp"
#include "areas/humans/schema.hpp"
#include "core/security.hpp"

namespace lumora::platform::humans {
namespace {

using humans::CloneWorker;
using humans::JobKind;

constexpr std::array<std::string_view, 2> kGenders{"female", "male"};
constexpr std::array<std::string_view, 4> kStyles{"professional", "friendly", "casual", "serious"};
constexpr std::array<std::string_view, 4> kVoices{"female_warm", "female_professional", "male_warm",
                                                  "male_professional"};
constexpr std::array<std::string_view, 2> kLanguages{"zh-CN", "en-US"};
constexpr std::array<std::string_view, 3> kVideoTypes{"digital_human", "talking_photo", "lip_sync"};
constexpr std::size_t kMaxName = 50;
constexpr std::size_t kMaxDescription = 500;

// The worker lives as long as the process. At exit it gets a moment to finish; a worker still
// waiting on a provider is left to the end of the process rather than hold up the stop.
struct WorkerHolder {
  std::unique_ptr<CloneWorker> worker;
  ~WorkerHolder() {
    if (worker && !worker->shutdown(std::chrono::seconds(2))) (void)worker.release();
  }
};

std::unique_ptr<CloneWorker>& worker() {
  static WorkerHolder holder;
  return holder.worker;
}

// Reads a required name and an optional description, both trimmed and bounded.
struct Naming {
  std::string name;
  std::string description;
};

ApiResult<Naming> read_naming(Fields& fields, const char* empty_name) {
  Naming out;
  out.name = trimmed(fields.optional_text("name", "名称").value_or(""));
  out.description = trimmed(fields.optional_text("description", "描述").value_or(""));
  if (fields.failed()) return refuse(400, fields.error());
  if (out.name.empty()) return refuse(400, empty_name);
  if (char_count(out.name) > kMaxName) return refuse(400, "名称不能超过 50 个字");
  if (char_count(out.description) > kMaxDescription) return refuse(400, "描述不能超过 500 个字");
  return out;
}

// A member with a fixed set of values; absent means the default.
template <std::size_t N>
ApiResult<std::string> read_choice(Fields& fields, const char* key, const char* label,
                                       const std::array<std::string_view, N>& values,
                                       std::string_view fallback) {
  std::string value = fields.optional_text(key, label).value_or(std::string(fallback));
  if (fields.failed()) return refuse(400, fields.error());
  if (!one_of(values, value)) return refuse(400, std::string(label) + "无效: " + value);
  return value;
}

// ---- digital humans ----

constexpr const char* kHumanColumns =
    "SELECT id, name, gender, style, voice, status, usage_count, avatar, description, created_at,"
    " updated_at FROM digital_humans";

json human_json(const Statement& s) {
  return {{"id", s.int64(0)},          {"name", s.text(1)},
          {"gender", s.text(2)},       {"style", s.text(3)},
          {"voice", s.text(4)},        {"status", s.text(5)},
          {"usageCount", s.int64(6)},  {"avatar", s.is_null(7) ? json(nullptr) : json(s.text(7))},
          {"description", s.text(8)},  {"createdAt", iso_time(s.int64(9))},
          {"updatedAt", iso_time(s.int64(10))}};
}

Result<std::optional<json>> load_human(Ctx& ctx, std::int64_t id) {
  auto stmt = ctx.db().prepare(std::string(kHumanColumns) + " WHERE id = ? AND user_id = ?");
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, id).bind(2, ctx.me().id);
  auto row = stmt->step();
  if (!row) return fail(row.error());
  if (!*row) return std::optional<json>();
  return std::optional<json>(human_json(*stmt));
}

Reply list_humans(Ctx& ctx) {
  auto stmt = ctx.db().prepare(std::string(kHumanColumns) +
                               " WHERE user_id = ? ORDER BY created_at DESC, id DESC");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.me().id);
  json list = json::array();
  auto walked = for_each_row(*stmt, [&] {
    list.push_back(human_json(*stmt));
  });
  if (!walked) return server_error(walked.error());
  return answer({{"humans", list}, {"total", list.size()}});
}

struct HumanFields {
  Naming naming;
  std::string gender, style, voice;
};

ApiResult<HumanFields> read_human(Ctx& ctx) {
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  Fields fields(*body);
  HumanFields out;
  auto naming = read_naming(fields, "请输入数字人名称");
  if (!naming) return std::unexpected(naming.error());
  out.naming = std::move(*naming);
  auto gender = read_choice(fields, "gender", "性别", kGenders, "female");
  if (!gender) return std::unexpected(gender.error());
  auto style = read_choice(fields, "style", "风格", kStyles, "friendly");
  if (!style) return std::unexpected(style.error());
  auto voice = read_choice(fields, "voice", "音色", kVoices, "female_warm");
  if (!voice) return std::unexpected(voice.error());
  out.gender = *gender;
  out.style = *style;
  out.voice = *voice;
  return out;
}

Reply create_human(Ctx& ctx) {
  auto input = read_human(ctx);
  if (!input) return std::unexpected(input.error());
  std::int64_t now = now_seconds();
  auto stmt = ctx.db().prepare(
      "INSERT INTO digital_humans (user_id, name, gender, style, voice, description, status,"
      " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 'active', ?, ?)");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.me().id)
      .bind(2, input->naming.name)
      .bind(3, input->gender)
      .bind(4, input->style)
      .bind(5, input->voice)
      .bind(6, input->naming.description)
      .bind(7, now)
      .bind(8, now);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  auto human = load_human(ctx, ctx.db().last_insert_id());
  if (!human || !*human) return server_error("new human vanished");
  return answer(**human, "创建成功", 201);
}

Reply update_human(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  auto existing = load_human(ctx, id);
  if (!existing) return server_error(existing.error());
  if (!*existing) return refuse(404, "数字人不存在");
  auto input = read_human(ctx);
  if (!input) return std::unexpected(input.error());
  auto stmt = ctx.db().prepare(
      "UPDATE digital_humans SET name = ?, gender = ?, style = ?, voice = ?, description = ?,"
      " updated_at = ? WHERE id = ? AND user_id = ?");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, input->naming.name)
      .bind(2, input->gender)
      .bind(3, input->style)
      .bind(4, input->voice)
      .bind(5, input->naming.description)
      .bind(6, now_seconds())
      .bind(7, id)
      .bind(8, ctx.me().id);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  auto human = load_human(ctx, id);
  if (!human || !*human) return refuse(404, "数字人不存在");
  return answer(**human, "更新成功");
}

// ---- clones ----

json voice_json(const Statement& s) {
  return {{"id", s.int64(0)},
          {"name", s.text(1)},
          {"description", s.text(2)},
          {"gender", s.text(3)},
          {"language", s.text(4)},
          {"audioUrl", s.text(5)},
          {"status", s.text(6)},
          {"progress", s.int64(7)},
          {"sampleUrl", s.is_null(8) ? json(nullptr) : json(s.text(8))},
          {"provider", s.is_null(9) ? json(nullptr) : json(s.text(9))},
          {"failReason", s.is_null(10) ? json(nullptr) : json(s.text(10))},
          {"createdAt", iso_time(s.int64(11))},
          {"updatedAt", iso_time(s.int64(12))}};
}

constexpr const char* kVoiceColumns =
    "SELECT id, name, description, gender, language, audio_url, status, progress, sample_url,"
    " provider, fail_reason, created_at, updated_at FROM voice_clones";

json video_json(const Statement& s) {
  auto optional = [&](int column) { return s.is_null(column) ? json(nullptr) : json(s.text(column)); };
  return {{"id", s.int64(0)},
          {"name", s.text(1)},
          {"type", s.text(2)},
          {"description", s.text(3)},
          {"humanId", s.is_null(4) ? json(nullptr) : json(s.int64(4))},
          {"sourceImageUrl", optional(5)},
          {"sourceVideoUrl", optional(6)},
          {"status", s.text(7)},
          {"progress", s.int64(8)},
          {"videoUrl", optional(9)},
          {"provider", optional(10)},
          {"failReason", optional(11)},
          {"createdAt", iso_time(s.int64(12))},
          {"updatedAt", iso_time(s.int64(13))}};
}

constexpr const char* kVideoColumns =
    "SELECT id, name, type, description, human_id, source_image_url, source_video_url, status,"
    " progress, video_url, provider, fail_reason, created_at, updated_at FROM video_clones";

Result<json> list_rows(Ctx& ctx, const char* columns, json (*to_json)(const Statement&)) {
  json out = json::array();
  auto stmt = ctx.db().prepare(std::string(columns) +
                               " WHERE user_id = ? ORDER BY created_at DESC, id DESC");
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, ctx.me().id);
  auto walked = for_each_row(*stmt, [&] {
    out.push_back(to_json(*stmt));
  });
  if (!walked) return fail(walked.error());
  return out;
}

Reply list_voices(Ctx& ctx) {
  auto list = list_rows(ctx, kVoiceColumns, voice_json);
  if (!list) return server_error(list.error());
  return answer({{"cloned", *list}, {"total", list->size()}});
}

Reply list_videos(Ctx& ctx) {
  auto list = list_rows(ctx, kVideoColumns, video_json);
  if (!list) return server_error(list.error());
  return answer(*list);
}

Result<std::optional<json>> load_row(Ctx& ctx, const char* columns, json (*to_json)(const Statement&),
                                     std::int64_t id) {
  auto stmt = ctx.db().prepare(std::string(columns) + " WHERE id = ? AND user_id = ?");
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, id).bind(2, ctx.me().id);
  auto row = stmt->step();
  if (!row) return fail(row.error());
  if (!*row) return std::optional<json>();
  return std::optional<json>(to_json(*stmt));
}

// Hands the job to the worker; without one the job fails at once rather than wait for ever.
void queue_job(Ctx& ctx, const char* table, JobKind kind, std::int64_t id) {
  if (worker()) return worker()->enqueue(kind, id);
  auto stmt = ctx.db().prepare(std::string("UPDATE ") + table +
                               " SET status = 'failed', fail_reason = '任务处理服务未启动' WHERE id = ?");
  if (stmt) {
    stmt->bind(1, id);
    (void)stmt->run();
  }
}

// An upload address is accepted only when the caller owns the stored file.
bool owns_upload(Ctx& ctx, const std::string& url) {
  return humans::upload_file_of(ctx.app.settings, ctx.db(), ctx.me().id, url).has_value();
}

Reply create_voice(Ctx& ctx) {
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  Fields fields(*body);
  auto naming = read_naming(fields, "请输入声音名称");
  if (!naming) return std::unexpected(naming.error());
  auto gender = read_choice(fields, "gender", "性别", kGenders, "female");
  if (!gender) return std::unexpected(gender.error());
  auto language = read_choice(fields, "language", "语言", kLanguages, "zh-CN");
  if (!language) return std::unexpected(language.error());
  std::string audio = trimmed(fields.optional_text("audioUrl", "声音样本").value_or(""));
  if (fields.failed()) return refuse(400, fields.error());
  if (audio.empty()) return refuse(400, "请上传声音样本");
  if (!owns_upload(ctx, audio)) return refuse(400, "声音样本不存在，请重新上传");

  std::int64_t now = now_seconds();
  auto stmt = ctx.db().prepare(
      "INSERT INTO voice_clones (user_id, name, description, gender, language, audio_url, status,"
      " progress, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 'processing', 0, ?, ?)");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.me().id)
      .bind(2, naming->name)
      .bind(3, naming->description)
      .bind(4, *gender)
      .bind(5, *language)
      .bind(6, audio)
      .bind(7, now)
      .bind(8, now);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  std::int64_t id = ctx.db().last_insert_id();
  queue_job(ctx, "voice_clones", JobKind::Voice, id);
  auto voice = load_row(ctx, kVoiceColumns, voice_json, id);
  if (!voice || !*voice) return server_error("new voice clone vanished");
  return answer(**voice, "声音克隆创建成功，处理中...", 201);
}

Reply create_video(Ctx& ctx) {
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  Fields fields(*body);
  auto naming = read_naming(fields, "请输入视频名称");
  if (!naming) return std::unexpected(naming.error());
  auto type = read_choice(fields, "type", "克隆类型", kVideoTypes, "digital_human");
  if (!type) return std::unexpected(type.error());
  std::string image = trimmed(fields.optional_text("sourceImageUrl", "源图片").value_or(""));
  std::string video = trimmed(fields.optional_text("sourceVideoUrl", "源视频").value_or(""));
  auto human_id = fields.optional_integer("humanId", "数字人");
  if (fields.failed()) return refuse(400, fields.error());

  // Each type keeps only the source it works from.
  std::optional<std::string> source_image, source_video;
  if (*type == "talking_photo") {
    if (image.empty()) return refuse(400, "请上传源图片");
    if (!owns_upload(ctx, image)) return refuse(400, "源图片不存在，请重新上传");
    source_image = image;
  } else if (*type == "lip_sync") {
    if (video.empty()) return refuse(400, "请上传源视频");
    if (!owns_upload(ctx, video)) return refuse(400, "源视频不存在，请重新上传");
    source_video = video;
  }
  if (human_id) {
    auto human = load_human(ctx, *human_id);
    if (!human) return server_error(human.error());
    if (!*human) return refuse(404, "数字人不存在");
  }

  std::int64_t now = now_seconds();
  auto tx = Transaction::begin(ctx.db());
  if (!tx) return server_error(tx.error());
  auto stmt = ctx.db().prepare(
      "INSERT INTO video_clones (user_id, human_id, name, type, description, source_image_url,"
      " source_video_url, status, progress, created_at, updated_at)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, 'processing', 0, ?, ?)");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.me().id)
      .bind(2, human_id)
      .bind(3, naming->name)
      .bind(4, *type)
      .bind(5, naming->description)
      .bind(6, source_image)
      .bind(7, source_video)
      .bind(8, now)
      .bind(9, now);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  std::int64_t id = ctx.db().last_insert_id();
  if (human_id) {
    auto count = ctx.db().prepare(
        "UPDATE digital_humans SET usage_count = usage_count + 1 WHERE id = ? AND user_id = ?");
    if (!count) return server_error(count.error());
    count->bind(1, *human_id).bind(2, ctx.me().id);
    if (auto ok = count->run(); !ok) return server_error(ok.error());
  }
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());
  queue_job(ctx, "video_clones", JobKind::Video, id);
  auto row = load_row(ctx, kVideoColumns, video_json, id);
  if (!row || !*row) return server_error("new video clone vanished");
  return answer(**row, "视频克隆任务已创建，处理中...", 201);
}

// The result stays among the caller's uploads; only the record goes.
Reply delete_clone(Ctx& ctx, const char* table) {
  std::int64_t id = ctx.id_param();
  auto find = ctx.db().prepare(std::string("SELECT id FROM ") + table +
                               " WHERE id = ? AND user_id = ?");
  if (!find) return server_error(find.error());
  find->bind(1, id).bind(2, ctx.me().id);
  auto row = find->step();
  if (!row) return server_error(row.error());
  if (!*row) return refuse(404, "记录不存在");
  auto stmt = ctx.db().prepare(std::string("DELETE FROM ") + table + " WHERE id = ? AND user_id = ?");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, id).bind(2, ctx.me().id);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  return answer({{"id", id}}, "删除成功");
}

}  // namespace

void register_routes(Router& router, App& app) {
  auto started = CloneWorker::start(humans::worker_config(app));
  if (started) {
    worker() = std::move(*started);
  } else {
    spdlog::error("克隆任务处理服务无法启动: {}", started.error());
  }

  const Access anyone = Access::signed_in();
  router.get("/api/digital-human/humans", anyone, list_humans);
  router.post("/api/digital-human/humans", anyone, create_human);
  router.put(R"(/api/digital-human/humans/(\d+))", anyone, update_human);
  router.get("/api/voice-clone/voices", anyone, list_voices);
  router.post("/api/voice-clone/voices", anyone, create_voice);
  router.del(R"(/api/voice-clone/voices/(\d+))", anyone,
             [](Ctx& ctx) { return delete_clone(ctx, "voice_clones"); });
  router.get("/api/voice-clone/videos", anyone, list_videos);
  router.post("/api/voice-clone/videos", anyone, create_video);
  router.del(R"(/api/voice-clone/videos/(\d+))", anyone,
             [](Ctx& ctx) { return delete_clone(ctx, "video_clones"); });
}

constexpr Migration kSchema[] = {{4, schema::kHumans}};
extern const Area kArea{.name = "humans", .schema = kSchema, .routes = register_routes};

}  // namespace lumora::platform::humans
