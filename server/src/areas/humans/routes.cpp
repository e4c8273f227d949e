// Digital humans, voice clones and video clones with their job worker.

#include "areas/humans/routes.hpp"

#include <spdlog/spdlog.h>

#include <array>

#include "areas/humans/clone_worker.hpp"
#include "areas/humans/humans_sources.hpp"
#include "areas/humans/store.hpp"
#include "areas/media/uploads.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform::humans {
namespace {

using humans::CloneWorker;
using humans::JobKind;

// Answers the signed-in user's requests to list, create and edit digital humans and to list,
// create and delete voice and video clones. A handler reads the JSON body through Fields, turns it
// into an input struct and passes that to the store queries together with ctx.me().id, which keeps
// one user's records apart from another's. Creating a clone takes two steps: the row is inserted
// first, then queued() hands its id to the CloneWorker and answers the row as it then stands.
// Deleting a clone removes the row before its files are released.
constexpr std::array<std::string_view, 2> kGenders{"female", "male"};
// The defaults passed to read_choice have to stay in these sets, because the fallback goes through
// the same check as a sent value. Without "friendly" here, a request that omits style would be
// refused.
constexpr std::array<std::string_view, 4> kStyles{"professional", "friendly", "casual", "serious"};
constexpr std::array<std::string_view, 4> kVoices{"female_warm", "female_professional", "male_warm",
                                                  "male_professional"};
constexpr std::array<std::string_view, 2> kLanguages{"zh-CN", "en-US"};
constexpr std::array<std::string_view, 3> kVideoTypes{"digital_human", "talking_photo", "lip_sync"};
// The refusal texts in read_naming spell out 50 and 500, so a changed limit needs its message
// changed too.
constexpr std::size_t kMaxName = 50;
constexpr std::size_t kMaxDescription = 500;

// The worker lives as long as the process. At exit it gets a moment to finish; a worker still
// waiting on a provider is left to the end of the process rather than hold up the stop.
// Reads a required name and an optional description, both trimmed and bounded.
struct Naming {
  std::string name;
  std::string description;
};

// Works on trimmed text, so a name made of blanks counts as empty and gets the caller's empty_name
// message. The limits are inclusive: a char_count of 50 passes for the name and 51 is refused. An
// absent description becomes an empty string.
ApiResult<Naming> read_naming(Fields& fields, const char* empty_name) {
  Naming out;
  out.name = trimmed(fields.optional_text("name", "名称").value_or(""));
  out.description = trimmed(fields.optional_text("description", "描述").value_or(""));
  // Tested before the emptiness check, so that a refusal recorded by Fields is answered instead of
  // the message for a missing name.
  if (fields.failed()) return fields.refusal();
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
  // The value is compared as sent, without trimming. For style, an absent member gives "friendly",
  // while "angry" ends in a 400 reading "风格无效: angry".
  std::string value = fields.optional_text(key, label).value_or(std::string(fallback));
  if (fields.failed()) return fields.refusal();
  if (!one_of(values, value)) return refuse(400, std::string(label) + "无效: " + value);
  return value;
}

// ---- digital humans ----

ApiResult<HumanInput> read_human(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields fields(*body);
  LUMORA_TRY(naming, read_naming(fields, "请输入数字人名称"));
  LUMORA_TRY(gender, read_choice(fields, "gender", "性别", kGenders, "female"));
  LUMORA_TRY(style, read_choice(fields, "style", "风格", kStyles, "friendly"));
  LUMORA_TRY(voice, read_choice(fields, "voice", "音色", kVoices, "female_warm"));
  // Filled by position, so the order here must follow the member order of HumanInput. These are
  // strings, and a swap would compile.
  return HumanInput{naming->name, naming->description, *gender, *style, *voice};
}

Reply get_humans(Ctx& ctx) {
  auto list = list_humans(ctx.db(), ctx.me().id);
  if (!list) return server_error(list.error());
  return answer({{"humans", *list}, {"total", list->size()}});
}

Reply create_human(Ctx& ctx) {
  LUMORA_TRY(input, read_human(ctx));
  auto id = insert_human(ctx.db(), ctx.me().id, *input, ctx.now());
  if (!id) return server_error(id.error());
  // Read back so that the answer carries the columns the insert did not take from the request,
  // such as id, status and usage count.
  auto human = load_human(ctx.db(), ctx.me().id, *id);
  if (!human || !*human) return server_error("new human vanished");
  return answer(**human, "创建成功", 201);
}

Reply change_human(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  // Looked up before the body is read, so an id that is missing or belongs to another user gives
  // 404 even when the body is invalid too.
  auto existing = load_human(ctx.db(), ctx.me().id, id);
  if (!existing) return server_error(existing.error());
  if (!*existing) return refuse(404, "数字人不存在");
  // The body replaces the whole record instead of patching it: a request with just a name sets
  // gender to "female", style to "friendly", voice to "female_warm" and the description to empty.
  LUMORA_TRY(input, read_human(ctx));
  if (auto ok = update_human(ctx.db(), ctx.me().id, id, *input, ctx.now()); !ok) {
    return server_error(ok.error());
  }
  // update_human also succeeds when no row matched, so this second read is what notices a human
  // that disappeared after the first check.
  auto human = load_human(ctx.db(), ctx.me().id, id);
  if (!human || !*human) return refuse(404, "数字人不存在");
  return answer(**human, "更新成功");
}

// ---- clones ----

Reply list_voices(Ctx& ctx) {
  auto list = list_clones(ctx.db(), CloneTable::Voice, ctx.me().id);
  if (!list) return server_error(list.error());
  return answer({{"cloned", *list}, {"total", list->size()}});
}

Reply list_videos(Ctx& ctx) {
  auto list = list_clones(ctx.db(), CloneTable::Video, ctx.me().id);
  if (!list) return server_error(list.error());
  // Answers the bare array, unlike list_voices, which wraps its list in an object with a total.
  return answer(*list);
}

// Hands the job to the worker and answers the new record.
Reply queued(Ctx& ctx, CloneTable table, std::int64_t id, std::string_view message) {
  // The row must already be stored, since the worker receives nothing but its kind and id. With no
  // worker registered the job is marked failed, and the request still answers 201 with that
  // record, so the client learns of the failure from its status and reason.
  if (auto* worker = ctx.app.services.find<CloneWorker>()) {
    worker->enqueue(table == CloneTable::Voice ? JobKind::Voice : JobKind::Video, id);
  } else {
    (void)fail_clone(ctx.db(), table, id, "任务处理服务未启动");
  }
  auto row = load_clone(ctx.db(), table, ctx.me().id, id);
  if (!row || !*row) return server_error("new clone vanished");
  return answer(**row, message, 201);
}

// An upload address is accepted only when the caller owns the stored file.
bool owns_upload(Ctx& ctx, const std::string& url) {
  return upload_file_of(ctx.app.settings, ctx.db(), ctx.me().id, url).has_value();
}

Reply create_voice(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields fields(*body);
  LUMORA_TRY(naming, read_naming(fields, "请输入声音名称"));
  LUMORA_TRY(gender, read_choice(fields, "gender", "性别", kGenders, "female"));
  LUMORA_TRY(language, read_choice(fields, "language", "语言", kLanguages, "zh-CN"));
  std::string audio = trimmed(fields.optional_text("audioUrl", "声音样本").value_or(""));
  // Covers the audioUrl read; the helpers above have checked their own members.
  if (fields.failed()) return fields.refusal();
  if (audio.empty()) return refuse(400, "请上传声音样本");
  if (!owns_upload(ctx, audio)) return refuse(400, "声音样本不存在，请重新上传");

  VoiceInput in{naming->name, naming->description, *gender, *language, audio};
  auto id = insert_voice(ctx.db(), ctx.me().id, in, ctx.now());
  if (!id) return server_error(id.error());
  return queued(ctx, CloneTable::Voice, *id, "声音克隆创建成功，处理中...");
}

Reply create_video(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields fields(*body);
  LUMORA_TRY(naming, read_naming(fields, "请输入视频名称"));
  LUMORA_TRY(type, read_choice(fields, "type", "克隆类型", kVideoTypes, "digital_human"));
  std::string image = trimmed(fields.optional_text("sourceImageUrl", "源图片").value_or(""));
  std::string video = trimmed(fields.optional_text("sourceVideoUrl", "源视频").value_or(""));
  // Both sources start out empty and are filled below according to the type. humanId is read
  // inside this initializer, so the failure check has to come after it.
  VideoInput in{naming->name, naming->description,
                *type,        fields.optional_integer("humanId", "数字人"),
                std::nullopt, std::nullopt};
  if (fields.failed()) return fields.refusal();

  // Each type keeps only the source it works from.
  if (*type == "talking_photo") {
    if (image.empty()) return refuse(400, "请上传源图片");
    if (!owns_upload(ctx, image)) return refuse(400, "源图片不存在，请重新上传");
    in.source_image = image;
  } else if (*type == "lip_sync") {
    if (video.empty()) return refuse(400, "请上传源视频");
    if (!owns_upload(ctx, video)) return refuse(400, "源视频不存在，请重新上传");
    in.source_video = video;
  }
  // The human is optional for all three types. The lookup is limited to the caller, so another
  // user's human answers the same 404 as one that doesn't exist.
  if (in.human_id) {
    auto human = load_human(ctx.db(), ctx.me().id, *in.human_id);
    if (!human) return server_error(human.error());
    if (!*human) return refuse(404, "数字人不存在");
  }
  auto id = insert_video(ctx.db(), ctx.me().id, in, ctx.now());
  if (!id) return server_error(id.error());
  return queued(ctx, CloneTable::Video, *id, "视频克隆任务已创建，处理中...");
}

// The record goes with the files (sources, results) that nothing else refers to.
Reply remove_clone(Ctx& ctx, CloneTable table) {
  std::int64_t id = ctx.id_param();
  auto gone = delete_clone(ctx.db(), table, ctx.me().id, id);
  if (!gone) return server_error(gone.error());
  if (!*gone) return refuse(404, "记录不存在");
  // Runs after the deletion because the row itself would otherwise still refer to these files.
  if (auto ok = uploads::release_unreferenced(ctx.app.settings, ctx.db(), ctx.me().id, **gone);
      !ok) {
    // The record is gone already; a file left behind is only space.
    spdlog::warn("clone {} files not released: {}", id, ok.error());
  }
  return answer({{"id", id}}, "删除成功");
}

}  // namespace

void register_routes(Router& router, App&) {
  // Being signed in is the sole condition at this level; ownership is enforced by the user id in
  // the queries. The \d+ patterns let through numeric ids alone.
  const Access anyone = Access::signed_in();
  router.get("/api/digital-human/humans", anyone, get_humans);
  router.post("/api/digital-human/humans", anyone, create_human);
  router.put(R"(/api/digital-human/humans/(\d+))", anyone, change_human);
  router.get("/api/voice-clone/voices", anyone, list_voices);
  router.post("/api/voice-clone/voices", anyone, create_voice);
  router.del(R"(/api/voice-clone/voices/(\d+))", anyone,
             [](Ctx& ctx) { return remove_clone(ctx, CloneTable::Voice); });
  router.get("/api/voice-clone/videos", anyone, list_videos);
  router.post("/api/voice-clone/videos", anyone, create_video);
  router.del(R"(/api/voice-clone/videos/(\d+))", anyone,
             [](Ctx& ctx) { return remove_clone(ctx, CloneTable::Video); });
}

}  // namespace lumora::platform::humans
