// Recruitment's scheduled work on clocks the test moves: the 30-minute search that adds only
// people not yet in the pool, auto-contact and answers moving candidates on, the 10-minute sweep
// expiring silent ones after the setting, no work after shutdown; and the match score rule.
#include <gtest/gtest.h>

#include "areas/recruitment/configs.hpp"
#include "areas/recruitment/match.hpp"
#include "areas/recruitment/scheduler.hpp"
#include "areas/recruitment/search.hpp"
#include "areas/social/demo_talent.hpp"
#include "core/query.hpp"
#include "unit_app.hpp"

namespace lumora::platform::recruitment {
namespace {

using namespace std::chrono_literals;

class RecruitmentSchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The app's own services sleep on a clock nobody moves; the test runs recruitment's
    // schedulers on a clock of its own.
    unit_.open("recruit", [](Settings& s) {
      s.worker_threads = 4;
      s.recruit_expire = 1h;
    });
    if (HasFatalFailure()) return;
    app_ = &unit_.app();
    auto user = sql::value<std::int64_t>(db(), "SELECT id FROM users WHERE phone = '13800000005'");
    ASSERT_TRUE(user && *user);
    user_ = **user;
    auto account = sql::insert(
        db(),
        "INSERT INTO social_accounts (user_id, platform, connector, account_name,"
        " account_uid, status, created_at, updated_at)"
        " VALUES (?, 'bosszhipin', 'demo', 'BOSS直聘一号', 'uid-boss-1', 'active', ?, ?)",
        user_, now(), now());
    ASSERT_TRUE(account) << account.error();
    account_ = *account;
  }
  // The test's own schedulers end before the app they work on.
  void TearDown() override {
    if (services_) services_->stop();
  }

  void start_schedulers() {
    services_ = std::make_unique<Services>(clock_);
    ASSERT_TRUE(start_services(*services_, *app_));
    sleeps_ = 2;
    clock_.wait_for_sleeps(sleeps_);
  }
  // Moves the clock by whole sweep intervals, one at a time, each pass finished before the next.
  void pass_minutes(int minutes) {
    for (int m = 0; m < minutes; m += 10) {
      bool search_too = (clock_.seconds() - start_ + 600) % 1800 == 0;
      clock_.advance(10min);
      sleeps_ += search_too ? 2 : 1;
      clock_.wait_for_sleeps(sleeps_);
    }
  }

  std::int64_t add_config(bool auto_contact, const std::string& keywords = "") {
    ConfigFields f;
    f.platform = "boss";
    f.keywords = keywords;
    f.auto_contact = auto_contact;
    f.contact_template = "您好，方便聊聊吗？";
    auto id = insert_config(db(), user_, f, now());
    EXPECT_TRUE(id) << id.error();
    return id.value_or(0);
  }
  std::int64_t count(const std::string& where) {
    auto n = sql::value<std::int64_t>(
        db(), "SELECT COUNT(*) FROM recruit_candidates WHERE user_id = ? " + where, user_);
    EXPECT_TRUE(n) << n.error();
    return n ? n->value_or(0) : -1;
  }
  std::string stage(std::int64_t id) {
    auto s =
        sql::value<std::string>(db(), "SELECT status FROM recruit_candidates WHERE id = ?", id);
    return s && *s ? **s : "";
  }

  Connection& db() { return unit_.db(); }
  std::int64_t now() { return clock_.seconds(); }

  UnitApp unit_;
  App* app_ = nullptr;
  ManualClock clock_;
  const std::int64_t start_ = clock_.seconds();
  int sleeps_ = 0;
  std::unique_ptr<Services> services_;
  std::int64_t user_ = 0;
  std::int64_t account_ = 0;
};

TEST_F(RecruitmentSchedulerTest, EveryThirtyMinutesActiveConfigurationsAddOnlyNewPeople) {
  add_config(false);
  ConfigFields off;
  off.platform = "boss";
  off.status = "inactive";
  ASSERT_TRUE(insert_config(db(), user_, off, now()));
  start_schedulers();

  pass_minutes(20);
  EXPECT_EQ(count(""), 0);
  pass_minutes(10);
  // Open criteria: the platform's ten newest profiles.
  EXPECT_EQ(count(""), kSearchLimit);
  // Half an hour brings three newer profiles; the seven others are already in the pool.
  pass_minutes(30);
  EXPECT_EQ(count(""), kSearchLimit + 3);
  auto distinct = sql::value<std::int64_t>(
      db(),
      "SELECT COUNT(DISTINCT platform || reference) FROM recruit_candidates WHERE user_id = ?",
      user_);
  EXPECT_EQ(distinct->value_or(0), kSearchLimit + 3);
  auto runs = sql::value<std::int64_t>(
      db(), "SELECT SUM(run_count) FROM recruit_search_configs WHERE user_id = ?", user_);
  EXPECT_EQ(runs->value_or(0), 2);  // the inactive configuration never ran
}

TEST_F(RecruitmentSchedulerTest, AutoContactMessagesMatchesAndAnswersMoveThemToReplied) {
  std::int64_t config = add_config(true);
  auto loaded = load_config(db(), user_, config);
  ASSERT_TRUE(loaded && *loaded);
  auto run = run_search(db(), **loaded, now());
  ASSERT_TRUE(run) << run.error();
  // Open criteria score every one of them as matched, so every one is messaged.
  EXPECT_EQ(run->contacted, kSearchLimit);
  EXPECT_EQ(count("AND status = 'contacted' AND last_contacted_at = " + std::to_string(now())),
            kSearchLimit);
  auto sent = sql::value<std::int64_t>(
      db(), "SELECT COUNT(*) FROM sandbox_candidate_messages WHERE content = '您好，方便聊聊吗？'");
  EXPECT_EQ(sent->value_or(0), kSearchLimit);

  // After five hours every answer the platform will give has come (one to five hours).
  Settings two_days = app_->settings;
  two_days.recruit_expire = 48h;
  sweep_pass(two_days, app_->runner, db(), now() + 5 * 3600);
  auto answered = sql::value<std::int64_t>(
      db(), "SELECT COUNT(*) FROM sandbox_candidate_messages WHERE reply_at IS NOT NULL");
  ASSERT_GT(answered->value_or(0), 0);
  EXPECT_EQ(count("AND status = 'replied'"), answered->value_or(0));
  EXPECT_EQ(count("AND status = 'contacted'"), kSearchLimit - answered->value_or(0));
  EXPECT_EQ(count("AND status = 'replied' AND replied_at > last_contacted_at"),
            answered->value_or(0));
  // The silent ones wait out the setting, then expire.
  sweep_pass(two_days, app_->runner, db(), now() + 48 * 3600);
  EXPECT_EQ(count("AND status = 'expired'"), 0);
  sweep_pass(two_days, app_->runner, db(), now() + 48 * 3600 + 1);
  EXPECT_EQ(count("AND status = 'expired'"), kSearchLimit - answered->value_or(0));
  // A second run finds no one new and messages nobody twice.
  auto again = run_search(db(), **loaded, now());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->added.size(), 0u);
  EXPECT_EQ(again->contacted, 0);
}

TEST_F(RecruitmentSchedulerTest, TheTenMinuteSweepExpiresSilentCandidatesAfterTheSetting) {
  // Someone on the platform who never answers.
  std::string reference;
  for (std::int64_t i = 1; reference.empty(); ++i) {
    auto person = social::talent_profile("bosszhipin", i);
    if (!social::talent_reply(person.reference)) reference = person.reference;
  }
  social::Candidate person = *social::talent_by_reference(reference);
  FoundCandidate found{user_, std::nullopt, std::nullopt, "bosszhipin", person, 80, "matched"};
  auto id = add_found(db(), found, now());
  ASSERT_TRUE(id && *id);
  auto entry = load_entry(db(), user_, **id);
  ASSERT_TRUE(entry && *entry);
  start_schedulers();
  auto contacted = contact_candidate(db(), **entry, "", now());
  ASSERT_TRUE(contacted && contacted->sent) << (contacted ? contacted->message : contacted.error());
  ASSERT_EQ(stage(**id), "contacted");

  // The setting is one hour: still waiting at the sixth sweep, expired at the seventh.
  pass_minutes(60);
  EXPECT_EQ(stage(**id), "contacted");
  pass_minutes(10);
  EXPECT_EQ(stage(**id), "expired");
}

TEST_F(RecruitmentSchedulerTest, NoSearchRunsForACustomerWhoCannotSignInOrUseRecruitment) {
  add_config(true);
  struct Case {
    const char* what;
    const char* change;
    const char* undo;
    std::int64_t found;
  };
  const Case cases[] = {
      {"recruitment switched off",
       "INSERT INTO user_features (user_id, code, enabled) VALUES (?, 'recruit', 0)",
       "DELETE FROM user_features WHERE user_id = ?", 0},
      {"account frozen", "UPDATE users SET status = 'frozen' WHERE id = ?",
       "UPDATE users SET status = 'active' WHERE id = ?", 0},
      // Last, as it runs: another feature's switch does not stop recruitment.
      {"lead acquisition switched off",
       "INSERT INTO user_features (user_id, code, enabled) VALUES (?, 'leads', 0)",
       "DELETE FROM user_features WHERE user_id = ?", kSearchLimit},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(sql::exec(db(), c.change, user_)) << c.what;
    search_pass(app_->runner, db(), now());
    EXPECT_EQ(count(""), c.found) << c.what;
    EXPECT_EQ(count("AND status = 'contacted'"), c.found) << c.what;
    ASSERT_TRUE(sql::exec(db(), c.undo, user_)) << c.what;
  }
}

TEST_F(RecruitmentSchedulerTest, NoScheduledWorkAfterShutdown) {
  add_config(true);
  start_schedulers();
  services_->stop();
  clock_.advance(2h);
  EXPECT_EQ(count(""), 0);
}

TEST(MatchScore, FourPartsAddUp) {
  social::Candidate c;
  c.title = "前端开发工程师";
  c.skills = "React,TypeScript,CSS";
  c.resume = "5年前端开发工程师经验";
  c.education = "本科";
  c.experience_years = 5;
  c.location = "上海";
  const JobAsks job{"本科", "3-5年"};
  struct Case {
    const char* what;
    ConfigAsks config;
    std::optional<JobAsks> job;
    int score;
  };
  const Case cases[] = {
      {"nothing asked", {}, std::nullopt, 100},
      {"everything met", {"前端", "React,TypeScript", "本科", 3, 8, "北京、上海"}, job, 100},
      {"half the terms", {"", "React,Vue", "", {}, {}, ""}, std::nullopt, 20 + 60},
      {"no term", {"Java", "Spring", "", {}, {}, ""}, std::nullopt, 0 + 60},
      {"case of Latin letters ignored", {"react", "", "", {}, {}, ""}, std::nullopt, 100},
      {"one degree short", {"", "", "硕士", {}, {}, ""}, std::nullopt, 90},
      {"two degrees short", {"", "", "博士", {}, {}, ""}, std::nullopt, 80},
      {"the job's degree counts too", {}, JobAsks{"硕士", "不限"}, 90},
      {"one year over the range", {"", "", "", 1, 4, ""}, std::nullopt, 90},
      {"two years under the range", {"", "", "", 7, {}, ""}, std::nullopt, 80},
      {"the job's range when the configuration has none", {}, JobAsks{"不限", "10年以上"}, 80},
      {"another city", {"", "", "", {}, {}, "北京"}, std::nullopt, 80},
      {"全国 is every city", {"", "", "", {}, {}, "全国"}, std::nullopt, 100},
      {"nothing met", {"Java", "Go", "博士", 10, 15, "深圳"}, std::nullopt, 0},
  };
  for (const auto& k : cases) EXPECT_EQ(match_score(c, k.job, k.config), k.score) << k.what;
  social::Candidate unknown = c;
  unknown.experience_years.reset();
  EXPECT_EQ(match_score(unknown, std::nullopt, {"", "", "", 3, 5, ""}), 90) << "years unknown";
}

}  // namespace
}  // namespace lumora::platform::recruitment
