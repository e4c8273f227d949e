// Speech and video requests to the providers and how their answers are read.
#include "areas/humans/provider_media.hpp"

#include <httplib.h>
#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "core/json_text.hpp"
#include "core/public_address.hpp"

namespace lumora::platform::humans {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

// Sends speech and video requests to three providers and reads their answers. synthesize_speech
// and generate_video choose by key.provider; the provider's function builds its own JSON, posts it
// through send and reads the answer with parse and first_text. Speech comes back in a single
// answer, while a video is submitted and then followed by poll_job until it ends. The result is a
// Media with either an address or bytes, and an address is fetched in a separate step by download.
constexpr std::size_t kAnswerLimit = 300;
// Counts the redirects followed, so download makes at most four requests, hops 0 to 3.
constexpr int kMaxRedirects = 3;

struct Address {
  std::string origin;  // scheme://host[:port]
  std::string path;    // from the first slash, query included
};

// Only lower-case http and https are accepted; anything else gives nothing, which callers report
// as an invalid address.
std::optional<Address> split_url(const std::string& url) {
  auto scheme_end = url.find("://");
  if (scheme_end == std::string::npos) return std::nullopt;
  std::string scheme = url.substr(0, scheme_end);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  // The search starts behind the three characters of "://", whose own slashes would otherwise be
  // taken for the start of the path.
  auto slash = url.find('/', scheme_end + 3);
  if (slash == std::string::npos) return Address{url, "/"};
  return Address{url.substr(0, slash), url.substr(slash)};
}

// The limit counts bytes, not characters. If a three-byte character fills bytes 299 to 301, the
// cut steps back from 300 to 299 and the whole character is dropped.
std::string shorten(const std::string& text) {
  if (text.size() <= kAnswerLimit) return text;
  // Cut on a character boundary so the reason stays valid UTF-8.
  std::size_t cut = kAnswerLimit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

struct Reply {
  int status = 0;
  std::string body;
  std::string content_type;
};

// Fails only on an invalid address or when no answer arrives. A 4xx or 5xx comes back as a normal
// Reply, so each caller checks the status itself.
Result<Reply> send(const std::string& method, const std::string& url, const std::string& api_key,
                   const std::optional<json>& body, std::chrono::seconds read_limit,
                   const httplib::Headers& extra = {}) {
  auto address = split_url(url);
  if (!address) return fail("服务商地址无效: " + url);
  httplib::Client client(address->origin);
  client.set_connection_timeout(15s);
  client.set_read_timeout(read_limit);
  client.set_write_timeout(120s);
  httplib::Headers headers = extra;
  // With an empty key no Authorization header is sent at all.
  if (!api_key.empty()) headers.emplace("Authorization", "Bearer " + api_key);
  httplib::Result result =
      method == "GET"
          ? client.Get(address->path, headers)
          : client.Post(address->path, headers, body ? body->dump() : "{}", "application/json");
  // Tested first, since the result holds no response to read when the connection failed.
  if (!result) return fail("无法连接服务商: " + httplib::to_string(result.error()));
  return Reply{result->status, result->body, result->get_header_value("Content-Type")};
}

std::optional<json> parse(const std::string& text) {
  json value = parse_json(text);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

// The first non-empty text found at one of the member paths.
std::string first_text(const json& answer, std::initializer_list<const char*> pointers) {
  // Earlier paths win. A whole number is turned into text, so a task id of 42 reads as "42"; empty
  // strings, nulls and other types are passed over in favour of the next path.
  for (const char* pointer : pointers) {
    json::json_pointer at(pointer);
    if (answer.contains(at) && answer.at(at).is_string() &&
        !answer.at(at).get<std::string>().empty()) {
      return answer.at(at).get<std::string>();
    }
    if (answer.contains(at) && answer.at(at).is_number_integer()) {
      return std::to_string(answer.at(at).get<std::int64_t>());
    }
  }
  return {};
}

std::string volcano_base(const ProviderOrigins& origins) { return origins.volcano + "/api/v3"; }

// Voices each provider offers out of the box, by the clone's gender.
std::string voice_for(std::string_view provider, const std::string& gender) {
  // Any value other than "male", an empty one included, gets the female voice.
  bool male = gender == "male";
  if (provider == "alibaba") return male ? "Ethan" : "Cherry";
  if (provider == "tencent") return male ? "male-qn-qingse" : "female-shaonv";
  return male ? "zh_male_shaonianzixin_moon_bigtts" : "zh_female_shuangkuaisoprano_moon_bigtts";
}

// A fixed text for the customer; what the provider wrote goes to the server's log only.
std::string failure(std::string_view provider, const std::string& what, const Reply& reply) {
  // The provider's own words are logged here, cut to 300 bytes, because the returned text leaves
  // them out.
  spdlog::warn("{} {} answered HTTP {}: {}", provider_label(provider), what, reply.status,
               shorten(reply.body));
  std::string hint;
  if (reply.status == 401 || reply.status == 403) {
    hint = "：API Key 无效或无权访问";
  } else if (reply.status == 429) {
    hint = "：请求过于频繁或额度不足";
  } else if (reply.status >= 500) {
    hint = "：服务暂时不可用";
  } else if (reply.status / 100 == 2) {
    // A 2xx gets here when its body could not be used, such as an answer that is not JSON. Other
    // codes, such as 404, get no hint.
    hint = "：返回内容无法识别";
  }
  return provider_label(provider) + " " + what + " 失败（HTTP " + std::to_string(reply.status) +
         "）" + hint;
}

Result<Media> speech_alibaba(const ProviderOrigins& origins, const ProviderKey& key,
                             const SpeechRequest& request) {
  json body = {{"model", "qwen-tts"},
               {"input", {{"text", request.text}}},
               {"parameters",
                {{"voice", voice_for("alibaba", request.gender)},
                 {"language_type", request.language == "en-US" ? "English" : "Chinese"},
                 {"format", "mp3"}}}};
  auto reply =
      send("POST", origins.alibaba + "/api/v1/services/aigc/multimodal-generation/generation",
           key.api_key, body, 120s);
  if (!reply) return fail(reply.error());
  if (reply->status / 100 != 2) return fail(failure("alibaba", "TTS", *reply));
  auto answer = parse(reply->body);
  // An answer that is not JSON and one without an address both end as an empty url, and so as the
  // same error.
  std::string url =
      answer ? first_text(*answer, {"/output/audio/url", "/output/audio_url", "/output/url"}) : "";
  if (url.empty()) return fail(provider_label("alibaba") + " TTS 未返回音频地址");
  // Only the address is filled in; the empty bytes tell the caller that the audio still has to be
  // fetched.
  return Media{url, {}, {}};
}

Result<Media> speech_tencent(const ProviderOrigins& origins, const ProviderKey& key,
                             const SpeechRequest& request) {
  json body = {{"model", "minimax-speech-2.8-hd"},
               {"text", request.text},
               {"voice_setting",
                {{"voice_id", voice_for("tencent", request.gender)},
                 {"speed", 1},
                 {"vol", 1},
                 {"pitch", 0}}},
               {"audio_setting",
                {{"sample_rate", 32000}, {"bitrate", 128000}, {"format", "mp3"}, {"channel", 1}}},
               {"output_format", "url"}};
  auto reply =
      send("POST", origins.tencent + "/v1/wand/minimax-tts/sync_tts", key.api_key, body, 120s);
  if (!reply) return fail(reply.error());
  if (reply->status / 100 != 2) return fail(failure("tencent", "TTS", *reply));
  auto answer = parse(reply->body);
  // A 2xx alone is not success here: base_resp.status_code must be there and be 0, otherwise the
  // answer is treated as a failure.
  if (!answer || !answer->contains(json::json_pointer("/base_resp/status_code")) ||
      answer->at(json::json_pointer("/base_resp/status_code")) != 0) {
    return fail(failure("tencent", "TTS", *reply));
  }
  std::string url = first_text(*answer, {"/data/audio"});
  if (url.empty()) return fail(provider_label("tencent") + " TTS 未返回音频地址");
  return Media{url, {}, {}};
}

Result<Media> speech_volcano(const ProviderOrigins& origins, const ProviderKey& key,
                             const SpeechRequest& request) {
  json body = {{"model", "doubao-seed-audio-1.0"},
               {"input", request.text},
               {"voice", voice_for("volcano", request.gender)},
               {"response_format", "mp3"}};
  auto reply = send("POST", volcano_base(origins) + "/audio/speech", key.api_key, body, 120s);
  if (!reply) return fail(reply.error());
  if (reply->status / 100 != 2) return fail(failure("volcano", "TTS", *reply));
  // The body is the audio itself, not JSON, so an empty one is the only content error that can be
  // seen here.
  if (reply->body.empty()) return fail(provider_label("volcano") + " TTS 未返回音频");
  std::string type = reply->content_type.empty() ? "audio/mpeg" : reply->content_type;
  // The bytes travel in the Media and no address is set, so no download follows.
  return Media{{}, std::move(reply->body), type};
}

enum class JobState { Running, Done, Failed };

// A state that is unknown or missing counts as Running, so polling goes on until the tries run
// out. "cancelled" ends the job for volcano only.
JobState classify(std::string state, bool volcano) {
  // Lets SUCCEEDED and succeeded match alike. The cast to unsigned char is needed because tolower
  // is undefined for negative values.
  for (auto& c : state) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (state == "succeeded" || state == "completed" || state == "success") return JobState::Done;
  if (state == "failed" || state == "error" || (volcano && state == "cancelled")) {
    return JobState::Failed;
  }
  return JobState::Running;
}

struct Submitted {
  std::string task;
  std::string url;
};

// Polls a submitted job until it ends, the tries run out or the server stops.
Result<Media> poll_job(std::string_view provider, const PollControl& poll,
                       std::chrono::milliseconds interval, const std::string& timeout_text,
                       const std::function<Result<Reply>()>& read,
                       std::initializer_list<const char*> state_at,
                       std::initializer_list<const char*> url_at,
                       std::initializer_list<const char*> message_at) {
  // Tries times interval give the time limit: 60 reads at 5 s make five minutes, at 3 s three
  // minutes, as the callers' timeout texts say. Those texts must change along with this number or
  // the intervals; the time spent in the requests comes on top.
  constexpr int kMaxReads = 60;
  // A configured interval replaces the provider's own, which shortens or stretches the time limit
  // too.
  if (poll.interval) interval = *poll.interval;
  for (int attempt = 1; attempt <= kMaxReads; ++attempt) {
    // Waits before each read, the first included. The wait also answers false when the job's lease
    // is lost; process_video then checks may_go_on and leaves without recording this text.
    if (!poll.wait(interval)) return fail("服务器正在停止，任务将在下次启动时继续");
    auto reply = read();
    if (!reply) return fail(reply.error());
    // One bad answer ends the polling for this key; a read is not repeated.
    if (reply->status / 100 != 2) return fail(failure(provider, "poll", *reply));
    auto answer = parse(reply->body);
    if (!answer) return fail(failure(provider, "poll", *reply));
    JobState state = classify(first_text(*answer, state_at), provider == "volcano");
    if (state == JobState::Done) {
      std::string url = first_text(*answer, url_at);
      if (url.empty()) return fail(provider_label(provider) + " 视频任务完成但未返回视频地址");
      return Media{url, {}, {}};
    }
    if (state == JobState::Failed) {
      std::string message = first_text(*answer, message_at);
      // The provider's message is logged, or the whole body if there is none; the customer gets
      // only the fixed text below.
      spdlog::warn("{} video task failed: {}", provider_label(provider),
                   shorten(message.empty() ? reply->body : message));
      return fail(provider_label(provider) + " 视频生成任务失败");
    }
    // Multiplying before dividing keeps the steps in whole numbers: try 15 gives 30 + 15 = 45 and
    // try 60 gives 90, while 15 / 60 alone would be 0.
    if (poll.progress) poll.progress(30 + attempt * 60 / kMaxReads);
  }
  return fail(provider_label(provider) + timeout_text);
}

Result<Media> video_alibaba(const ProviderOrigins& origins, const ProviderKey& key,
                            const VideoRequest& request, const PollControl& poll) {
  json input = {{"prompt", request.prompt}};
  // An image or video is added only when the job has one, so a plain text job sends just the
  // prompt.
  if (request.image) input["img_url"] = *request.image;
  if (request.video) input["video_url"] = *request.video;
  json body = {{"model", "happyhorse-1.1-t2v"},
               {"input", input},
               {"parameters", {{"resolution", "720P"}, {"ratio", "16:9"}, {"duration", 5}}}};
  // The extra header asks for asynchronous handling, where the answer names a task to poll instead
  // of holding the request open until the video is done.
  auto reply =
      send("POST", origins.alibaba + "/api/v1/services/aigc/video-generation/video-synthesis",
           key.api_key, body, 300s, {{"X-DashScope-Async", "enable"}});
  if (!reply) return fail(reply.error());
  if (reply->status / 100 != 2) return fail(failure("alibaba", "submit", *reply));
  auto answer = parse(reply->body);
  if (!answer) return fail(failure("alibaba", "submit", *reply));
  std::string task = first_text(*answer, {"/output/task_id", "/request_id"});
  // Without a task there is nothing to poll, but an answer that already carries the video's
  // address is taken as the finished result.
  if (task.empty()) {
    std::string url = first_text(*answer, {"/output/video_url", "/output/results/0/url"});
    if (url.empty()) return fail(provider_label("alibaba") + ": 视频任务提交未返回 task id");
    return Media{url, {}, {}};
  }
  // Matches the 30 that poll_job counts up from, so progress goes on without a jump.
  if (poll.progress) poll.progress(30);
  // Capturing by reference is fine, as poll_job makes all its reads before this function returns.
  auto read = [&]() {
    return send("GET", origins.alibaba + "/api/v1/tasks/" + task, key.api_key, std::nullopt, 120s);
  };
  return poll_job("alibaba", poll, 5s, " 视频生成超时（5分钟）", read,
                  {"/output/task_status", "/status"},
                  {"/output/video_url", "/output/results/0/url"}, {"/output/message", "/message"});
}

Result<Media> video_tencent(const ProviderOrigins& origins, const ProviderKey& key,
                            const VideoRequest& request, const PollControl& poll) {
  json body = {
      {"model", "kl-video-v3"}, {"prompt", request.prompt}, {"duration", 5}, {"size", "1280x720"}};
  if (request.image) body["image_url"] = *request.image;
  if (request.video) body["video_url"] = *request.video;
  auto reply = send("POST", origins.tencent + "/v1/api/video/submit", key.api_key, body, 120s);
  if (!reply) return fail(reply.error());
  if (reply->status / 100 != 2) return fail(failure("tencent", "submit", *reply));
  auto answer = parse(reply->body);
  if (!answer) return fail(failure("tencent", "submit", *reply));
  std::string task = first_text(*answer, {"/task_id", "/id", "/request_id"});
  if (task.empty()) {
    std::string url = first_text(*answer, {"/video_url", "/url"});
    if (url.empty()) return fail(provider_label("tencent") + ": 视频任务提交未返回 task id");
    return Media{url, {}, {}};
  }
  if (poll.progress) poll.progress(30);
  // The status is asked for with a POST that carries the task id in its body, where the other two
  // providers take a GET with the id in the path.
  auto read = [&]() {
    return send("POST", origins.tencent + "/v1/api/video/query", key.api_key,
                json{{"task_id", task}}, 120s);
  };
  // The shorter interval of 3 s goes with the three minutes named in the text.
  return poll_job("tencent", poll, 3s, " 视频生成超时（3分钟）", read, {"/status", "/state"},
                  {"/video_url", "/url", "/output/video_url"}, {"/error", "/message"});
}

Result<Media> video_volcano(const ProviderOrigins& origins, const ProviderKey& key,
                            const VideoRequest& request, const PollControl& poll) {
  // The prompt and the sources are entries of one list, text first. json::array makes it a list
  // even with a single entry, so that push_back can add the others.
  json content = json::array({{{"type", "text"}, {"text", request.prompt}}});
  if (request.image) {
    content.push_back({{"type", "image_url"}, {"image_url", {{"url", *request.image}}}});
  }
  if (request.video) {
    content.push_back({{"type", "video_url"}, {"video_url", {{"url", *request.video}}}});
  }
  json body = {{"model", "doubao-seedance-1-0-pro-250528"}, {"content", content}};
  // Used for both steps: a POST submits the job, and a GET with the task id appended reads its
  // state.
  const std::string endpoint = volcano_base(origins) + "/contents/generations/tasks";
  auto reply = send("POST", endpoint, key.api_key, body, 120s);
  if (!reply) return fail(reply.error());
  if (reply->status / 100 != 2) return fail(failure("volcano", "submit", *reply));
  auto answer = parse(reply->body);
  if (!answer) return fail(failure("volcano", "submit", *reply));
  std::string task = first_text(*answer, {"/id", "/task_id"});
  if (task.empty()) {
    std::string url = first_text(*answer, {"/output/video_url", "/video_url", "/url"});
    if (url.empty()) return fail(provider_label("volcano") + ": 视频任务提交未返回 task id");
    return Media{url, {}, {}};
  }
  if (poll.progress) poll.progress(30);
  auto read = [&]() { return send("GET", endpoint + "/" + task, key.api_key, std::nullopt, 120s); };
  // The paths are alternatives tried in order, so the answer may use any one of these layouts.
  return poll_job("volcano", poll, 5s, " 视频生成超时（5分钟）", read,
                  {"/status", "/state", "/output/status"},
                  {"/output/video_url", "/video_url", "/url", "/output/url", "/content/video_url"},
                  {"/error/message", "/message"});
}

}  // namespace

// Maps each provider's two accepted names to the one the rest of this code compares with. The
// match is exact, and an unknown name gives nothing.
std::optional<std::string> canonical_provider(std::string_view name) {
  if (name == "tokenhub" || name == "tencent") return "tencent";
  if (name == "dashscope" || name == "alibaba") return "alibaba";
  if (name == "ark" || name == "volcano") return "volcano";
  return std::nullopt;
}

// An unknown provider is shown under the name it came with, so messages still say which one was
// meant.
std::string provider_label(std::string_view provider) {
  if (provider == "tencent") return "腾讯云 TokenHub";
  if (provider == "alibaba") return "阿里云百炼";
  if (provider == "volcano") return "火山方舟";
  return std::string(provider);
}

// key.provider must be the canonical name: "alibaba" is accepted, "dashscope" ends in the error
// below.
Result<Media> synthesize_speech(const ProviderOrigins& origins, const ProviderKey& key,
                                const SpeechRequest& request) {
  if (key.provider == "alibaba") return speech_alibaba(origins, key, request);
  if (key.provider == "tencent") return speech_tencent(origins, key, request);
  if (key.provider == "volcano") return speech_volcano(origins, key, request);
  return fail("不支持的 provider: " + key.provider);
}

// Blocks until the video is done or has failed, which can take minutes. poll.wait must be set, as
// poll_job calls it without a check, while progress and interval may be left out.
Result<Media> generate_video(const ProviderOrigins& origins, const ProviderKey& key,
                             const VideoRequest& request, const PollControl& poll) {
  if (key.provider == "alibaba") return video_alibaba(origins, key, request, poll);
  if (key.provider == "tencent") return video_tencent(origins, key, request, poll);
  if (key.provider == "volcano") return video_volcano(origins, key, request, poll);
  return fail("不支持的 provider: " + key.provider);
}

namespace {

// A matching start is not enough: the origin must be followed by the end, a slash or a question
// mark, so a longer host name or a port that merely begins the same way does not match. An empty
// origin matches nothing; without that test it would be the start of every address.
bool same_origin(const std::string& url, const std::string& origin) {
  return !origin.empty() && url.size() >= origin.size() &&
         url.compare(0, origin.size(), origin) == 0 &&
         (url.size() == origin.size() || url[origin.size()] == '/' || url[origin.size()] == '?');
}

// The next address of a redirect: absolute, or a path on the same origin.
std::optional<std::string> redirect_target(const Address& from, const std::string& location) {
  if (location.rfind("https://", 0) == 0 || location.rfind("http://", 0) == 0) return location;
  // A location that starts with two slashes names another host rather than a path, so it is not
  // joined to this origin. It gives nothing, as does a path without a leading slash.
  if (!location.empty() && location.front() == '/' && location.rfind("//", 0) != 0) {
    return from.origin + location;
  }
  return std::nullopt;
}

}  // namespace

// Follows redirects itself, one request per round, so that each new address passes the same checks
// as the first.
Result<Media> download(const std::string& url, std::size_t max_bytes,
                       const ProviderOrigins& trusted) {
  std::string current = url;
  for (int hop = 0; hop <= kMaxRedirects; ++hop) {
    auto address = split_url(current);
    if (!address) return fail("结果地址无效: " + shorten(current));
    httplib::Client client(address->origin);
    // The origins the operator configured are trusted as they are (a stand-in on loopback in
    // tests); any other address a provider names must be a public https host, and the
    // connection goes to the address that was checked.
    bool configured = same_origin(current, trusted.tencent) ||
                      same_origin(current, trusted.alibaba) ||
                      same_origin(current, trusted.volcano);
    if (!configured) {
      auto target = public_https_target(current);
      if (!target) return fail(target.error());
      // Spares the client a lookup of its own, which could answer differently from the one just
      // checked. The host name itself is still used for the request.
      client.set_hostname_addr_map({{target->host, target->address}});
    }
    client.set_connection_timeout(15s);
    client.set_read_timeout(300s);
    // New for each hop, so the body of a redirect does not end up in front of the result.
    std::string bytes;
    bool too_big = false;
    httplib::Result result = client.Get(address->path, [&](const char* data, std::size_t size) {
      // Tested before each piece is added, so the bytes kept never exceed max_bytes, whatever
      // length the server announced. Returning false makes httplib break off the transfer.
      if (bytes.size() + size > max_bytes) {
        too_big = true;
        return false;
      }
      bytes.append(data, size);
      return true;
    });
    // Comes before the test of result, because a transfer broken off above also shows up there as
    // an error and would hide the real reason.
    if (too_big) return fail("结果文件过大");
    if (!result) return fail("下载结果失败: " + httplib::to_string(result.error()));
    if (result->status / 100 == 3) {
      auto next = redirect_target(*address, result->get_header_value("Location"));
      if (!next) return fail("下载结果失败: 跳转地址无效");
      current = *next;
      continue;
    }
    if (result->status / 100 != 2)
      return fail("下载结果失败: HTTP " + std::to_string(result->status));
    // Carries the address first asked for, not the one the redirects led to.
    return Media{url, std::move(bytes), result->get_header_value("Content-Type")};
  }
  // Reached when the fourth answer is still a redirect.
  return fail("下载结果失败: 跳转次数过多");
}

}  // namespace lumora::platform::humans
