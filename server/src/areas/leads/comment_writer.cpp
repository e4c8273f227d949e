// Writing comment texts by AI or template, cleared of prohibited words, never repeated.
#include "areas/leads/comment_writer.hpp"

#include <array>
#include <fstream>
#include <set>

#include "areas/leads/ai_text.hpp"
#include "areas/social/platforms.hpp"
#include "core/query.hpp"
#include "core/records.hpp"

namespace lumora::platform::leads {
namespace {

constexpr std::array<std::string_view, 12> kDefaultWords{"加微信", "加VX", "私信领取", "免费领取",
                                                         "稳赚",   "保本", "刷单",     "代开发票",
                                                         "赌博",   "彩票", "最便宜",   "全网第一"};

constexpr std::array<std::string_view, 8> kOpenings{"说得太好了，",   "认真看完了，", "干货满满，",
                                                    "很有启发，",     "收藏了，",     "学到了，",
                                                    "这期质量很高，", "支持一下，"};
constexpr std::array<std::string_view, 6> kRemarks{
    "关于{topic}的思路讲得很清楚", "{topic}这部分正是我最近在琢磨的", "对{topic}的分析很实在",
    "{topic}的案例很有参考价值",   "把{topic}讲得通俗易懂",           "{topic}这个角度很新颖"};
constexpr std::array<std::string_view, 6> kClosings{"，期待更新！", "，已转给同事。",
                                                    "，继续加油！", "，求出续集～",
                                                    "，受益匪浅。", "，点赞关注了。"};
constexpr int kCombinations =
    static_cast<int>(kOpenings.size() * kRemarks.size() * kClosings.size());
constexpr int kRewrites = 12;

std::uint32_t hash_of(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

Result<std::set<std::string>> recent_texts(Connection& db, std::int64_t user_id, std::int64_t now) {
  auto rows = sql::all(
      db, "SELECT content FROM comment_deliveries WHERE user_id = ? AND created_at > ?",
      [](sql::Row& r) { return r.text("content"); }, user_id, now - kDedupSeconds);
  if (!rows) return fail(rows.error());
  return std::set<std::string>(rows->begin(), rows->end());
}

std::optional<std::string> ai_comment(const Settings& settings, Connection& db,
                                      std::int64_t user_id, std::string_view platform_name,
                                      std::string_view topic, int variant, std::int64_t now) {
  std::string system = "你是" + std::string(platform_name) +
                       "上的真实用户，为一条内容写一句真诚自然的评论：30字以内，不含联系方式、"
                       "链接和营销敏感词，只输出评论正文。";
  std::string prompt = "主题：" + std::string(topic.empty() ? "这条内容" : topic);
  if (variant > 0)
    prompt += "。请换一种和之前完全不同的说法（第" + std::to_string(variant + 1) + "版）";
  auto text = ask_ai(settings, db, user_id, now, system, prompt, std::chrono::seconds(12));
  if (!text) return std::nullopt;
  std::string clean = trimmed(*text);
  // Models like to quote their answer.
  for (std::string_view quote : {"\"", "“", "”", "「", "」"}) clean = replace_all(clean, quote, "");
  return clean.empty() ? std::nullopt : std::optional<std::string>(clean);
}

}  // namespace

std::filesystem::path word_list_file(const Settings& settings) {
  return settings.data_dir / "prohibited-words.txt";
}

Result<void> ensure_word_list(const Settings& settings) {
  std::error_code ec;
  if (std::filesystem::exists(word_list_file(settings), ec)) return {};
  std::ofstream out(word_list_file(settings));
  out << "# 评论违禁词：每行一个，发送前从评论中删去\n";
  for (auto word : kDefaultWords) out << word << "\n";
  if (!out) return fail("无法写入违禁词表: " + word_list_file(settings).string());
  return {};
}

std::vector<std::string> prohibited_words(const Settings& settings) {
  std::ifstream in(word_list_file(settings));
  std::vector<std::string> words;
  if (!in) {
    for (auto word : kDefaultWords) words.emplace_back(word);
    return words;
  }
  std::string line;
  while (std::getline(in, line)) {
    line = trimmed(line);
    if (!line.empty() && line.front() != '#') words.push_back(line);
  }
  return words;
}

std::string filter_words(std::string text, const std::vector<std::string>& words,
                         std::vector<std::string>& found) {
  for (const auto& word : words) {
    if (text.find(word) == std::string::npos) continue;
    text = replace_all(std::move(text), word, "");
    bool noted = false;
    for (const auto& f : found) noted = noted || f == word;
    if (!noted) found.push_back(word);
  }
  return trimmed(std::move(text));
}

std::string template_comment(std::string_view, std::string_view topic, int variant) {
  int pick = static_cast<int>((hash_of(topic) + static_cast<std::uint32_t>(variant)) %
                              static_cast<std::uint32_t>(kCombinations));
  std::string_view opening = kOpenings[static_cast<std::size_t>(pick) % kOpenings.size()];
  pick /= static_cast<int>(kOpenings.size());
  std::string_view remark = kRemarks[static_cast<std::size_t>(pick) % kRemarks.size()];
  pick /= static_cast<int>(kRemarks.size());
  std::string_view closing = kClosings[static_cast<std::size_t>(pick) % kClosings.size()];
  std::string subject = topic.empty() ? std::string("这条内容") : std::string(topic);
  return std::string(opening) + replace_all(std::string(remark), "{topic}", subject) +
         std::string(closing);
}

Result<std::optional<Script>> write_comment(const Settings& settings, Connection& db,
                                            std::int64_t user_id, std::string_view platform,
                                            std::string_view topic, std::int64_t now) {
  auto sent = recent_texts(db, user_id, now);
  if (!sent) return fail(sent.error());
  auto words = prohibited_words(settings);
  std::string_view name = social::platform_name(platform);
  bool ai_available = true;
  for (int variant = 0; variant < kRewrites; ++variant) {
    Script script;
    std::optional<std::string> text;
    // Two tries with the AI; a model that keeps repeating itself hands over to the templates.
    if (ai_available && variant < 2) {
      text = ai_comment(settings, db, user_id, name, topic, variant, now);
      if (!text) ai_available = false;
      script.by_ai = text.has_value();
    }
    if (!text) text = template_comment(name, topic, variant);
    script.text = filter_words(*text, words, script.violations);
    if (script.text.empty()) script.text = template_comment(name, "", variant);
    if (!sent->contains(script.text)) {
      script.deduped = variant > 0;
      return std::optional<Script>(std::move(script));
    }
  }
  return std::optional<Script>();
}

}  // namespace lumora::platform::leads
