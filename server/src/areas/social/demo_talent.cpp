// The demonstration platform's generated talent pool, the same profile for the same index.
#include "areas/social/demo_talent.hpp"

#include <array>
#include <charconv>
#include <cstdio>

#include "areas/social/terms.hpp"

namespace lumora::platform::social {
namespace {

// Adds a constant, then alternates shift-xor with multiplication, so that neighbouring indexes
// give unrelated bits. The arithmetic is meant to wrap modulo 2^64, which unsigned types define.
std::uint64_t spread(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// Xors in one byte at a time and multiplies, so the order of bytes counts. Reading them as
// unsigned char keeps UTF-8 bytes above 127 from being sign-extended into the upper bits.
std::uint64_t text_seed(std::string_view text) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

struct Role {
  std::string_view title;
  std::array<std::string_view, 6> skills;
  int base_salary;  // thousands of yuan for a newcomer with a bachelor's degree
};

constexpr std::array<Role, 10> kRoles{{
    {"前端开发工程师", {"React", "TypeScript", "Vue", "JavaScript", "Node.js", "CSS"}, 10},
    {"后端开发工程师", {"Java", "Spring Boot", "MySQL", "Redis", "Go", "微服务"}, 11},
    {"Python开发工程师", {"Python", "Django", "Flask", "MySQL", "Linux", "Docker"}, 10},
    {"数据分析师", {"SQL", "Python", "Excel", "Tableau", "数据建模", "统计分析"}, 9},
    {"产品经理", {"需求分析", "Axure", "项目管理", "用户研究", "数据分析", "PRD"}, 11},
    {"UI设计师", {"Figma", "Photoshop", "Sketch", "交互设计", "视觉设计", "Illustrator"}, 8},
    {"测试工程师", {"自动化测试", "Selenium", "接口测试", "性能测试", "Python", "JMeter"}, 8},
    {"新媒体运营", {"内容运营", "活动策划", "社群运营", "短视频", "文案", "数据分析"}, 7},
    {"销售经理", {"客户开发", "商务谈判", "渠道拓展", "CRM", "大客户销售", "招投标"}, 8},
    {"算法工程师", {"机器学习", "深度学习", "PyTorch", "Python", "推荐系统", "NLP"}, 16},
}};

constexpr std::array<std::string_view, 24> kSurnames{
    "王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙",
    "马", "朱", "胡", "林", "郭", "何", "高", "罗", "郑", "梁", "谢", "宋"};
constexpr std::array<std::string_view, 32> kGiven{
    "子轩", "雨桐", "浩宇", "欣妍", "梓涵", "俊熙", "诗琪", "宇轩", "佳琪", "明哲", "思远",
    "晓彤", "嘉怡", "文博", "一鸣", "若曦", "天佑", "雅静", "泽宇", "可欣", "志远", "梦瑶",
    "承泽", "书瑶", "家豪", "静怡", "睿",   "婷",   "磊",   "洁",   "鹏",   "颖"};
constexpr std::array<std::string_view, 8> kCities{"北京", "上海", "深圳", "杭州",
                                                  "广州", "成都", "武汉", "南京"};
constexpr std::array<std::string_view, 6> kReplies{
    "您好，我对这个岗位很感兴趣，方便发一下详细的岗位介绍吗？",
    "谢谢邀请，可以聊聊，请问薪资范围和工作地点是？",
    "您好，已看到，这周都可以约时间沟通。",
    "感谢联系，我目前在看机会，简历已更新，欢迎进一步沟通。",
    "您好，请问团队规模多大？方便的话可以先电话聊一下。",
    "收到，岗位挺合适的，我晚上有空可以详细了解。"};

// Of the 20 remainders, 0 to 3 give 大专, 4 to 14 本科, 15 to 18 硕士 and 19 博士: 20, 55, 20 and 5
// percent.
std::string_view education_of(std::uint64_t r) {
  r %= 20;
  if (r < 4) return "大专";
  if (r < 15) return "本科";
  if (r < 19) return "硕士";
  return "博士";
}

int education_bonus(std::string_view education) {
  switch (education_rank(education)) {
    case 1:
      return -1;
    case 3:
      return 4;
    case 4:
      return 8;
    default:
      return 0;
  }
}

// One matching term is enough, and a list without terms counts as a criterion not set, so it
// passes.
bool any_term_in(std::string_view text, std::string_view terms) {
  auto list = split_terms(terms);
  if (list.empty()) return true;
  for (const auto& term : list) {
    if (contains_term(text, term)) return true;
  }
  return false;
}

bool location_matches(std::string_view city, std::string_view wanted) {
  auto list = split_terms(wanted);
  if (list.empty()) return true;
  for (const auto& term : list) {
    if (term == "全国" || term == "不限") return true;
    if (term.find(city) != std::string::npos || city.find(term) != std::string_view::npos)
      return true;
  }
  return false;
}

}  // namespace

Candidate talent_profile(std::string_view platform, std::int64_t index) {
  std::uint64_t h = spread(static_cast<std::uint64_t>(index) ^ text_seed(platform));
  std::uint64_t h2 = spread(h);
  const Role& role = kRoles[h % kRoles.size()];
  int years = static_cast<int>((h >> 8) % 13);
  std::string_view education = education_of(h >> 16);
  std::string_view city = kCities[(h >> 24) % kCities.size()];
  Candidate c;
  c.reference = std::string(platform) + "-" + std::to_string(index);
  c.name = std::string(kSurnames[(h >> 32) % kSurnames.size()]) +
           std::string(kGiven[(h >> 40) % kGiven.size()]);
  c.title = role.title;
  c.education = education;
  c.experience_years = years;
  c.experience = years == 0 ? "应届" : std::to_string(years) + "年";
  c.location = city;
  std::size_t first = (h2 >> 4) % role.skills.size();
  std::size_t count = 3 + (h2 >> 12) % 2;
  for (std::size_t i = 0; i < count; ++i) {
    if (i) c.skills += ",";
    c.skills += role.skills[(first + i) % role.skills.size()];
  }
  c.expected_salary = role.base_salary + years * 2 + education_bonus(education);
  char phone[16];
  std::snprintf(phone, sizeof phone, "1%c%u****%04u", "3589"[(h2 >> 20) % 4],
                static_cast<unsigned>((h2 >> 24) % 10), static_cast<unsigned>((h2 >> 28) % 10000));
  c.phone = phone;
  if ((h2 >> 44) % 3 == 0) c.email = "talent" + std::to_string(index % 100000) + "@example.com";
  std::string skills_text = c.skills;
  for (std::size_t at; (at = skills_text.find(',')) != std::string::npos;) {
    skills_text.replace(at, 1, "、");
  }
  c.resume = (years == 0 ? std::string("应届毕业生，")
                         : c.experience + std::string(role.title) + "经验，") +
             std::string(education) + "学历，熟悉" + skills_text + "，期望薪资" +
             std::to_string(*c.expected_salary) + "K，现居" + std::string(city) + "。";
  c.source_url = "/sandbox/candidates/" + c.reference;
  return c;
}

std::optional<Candidate> talent_by_reference(std::string_view reference) {
  auto dash = reference.rfind('-');
  if (dash == std::string_view::npos) return std::nullopt;
  // Since rfind takes the last dash, "zhilian--5" leaves "zhilian-" as the platform and is turned
  // down below; a negative index cannot get through.
  std::string_view platform = reference.substr(0, dash);
  if (platform != "bosszhipin" && platform != "zhilian") return std::nullopt;
  std::string_view digits = reference.substr(dash + 1);
  std::int64_t index = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // The whole tail must be a number: "zhilian-12x" stops before the x, and a value too large for
  // int64 sets ec.
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
    return std::nullopt;
  }
  return talent_profile(platform, index);
}

// Criteria are joined by "and", the terms within one by "or". Keywords also search the resume,
// which mentions education and city, whereas the skills criterion looks at the skill list alone.
bool talent_matches(const Candidate& c, const CandidateQuery& q) {
  std::string text = c.title + " " + c.skills + " " + c.resume;
  if (!any_term_in(text, q.keywords)) return false;
  if (!any_term_in(c.skills, q.skills)) return false;
  if (!location_matches(c.location, q.location)) return false;
  if (education_rank(c.education) < education_rank(q.education)) return false;
  int years = c.experience_years.value_or(0);
  // Both experience bounds are inclusive, and a bound that is not set is skipped.
  if (q.experience_min && years < *q.experience_min) return false;
  if (q.experience_max && years > *q.experience_max) return false;
  if (q.salary_min && c.expected_salary.value_or(0) < *q.salary_min) return false;
  return true;
}

std::vector<Candidate> search_talent(std::string_view platform, const CandidateQuery& query) {
  // 604800 seconds divided by 600 gives a window of 1008 profiles, which also bounds the work when
  // few or none match.
  constexpr std::int64_t kWindow = 7 * 24 * 3600 / kTalentArrivalSeconds;
  std::vector<Candidate> out;
  std::int64_t newest = query.now / kTalentArrivalSeconds;
  // At now = 6000 the newest index is 10, and the walk goes down from there, so results come
  // newest first. A limit of zero or less returns an empty list.
  for (std::int64_t i = newest; i > newest - kWindow && static_cast<int>(out.size()) < query.limit;
       --i) {
    Candidate c = talent_profile(platform, i);
    if (talent_matches(c, query)) out.push_back(std::move(c));
  }
  return out;
}

std::optional<TalentReply> talent_reply(std::string_view reference) {
  // The reference alone decides, so asking again gives the same silence, delay and text. A
  // remainder of 4 from the shifted bits gives 3600 * 5 = 18000 seconds, the longest delay.
  std::uint64_t h = spread(text_seed(reference));
  if (h % 3 == 0) return std::nullopt;
  return TalentReply{static_cast<std::int64_t>(3600 * (1 + (h >> 8) % 5)),
                     std::string(kReplies[(h >> 16) % kReplies.size()])};
}

}  // namespace lumora::platform::social
