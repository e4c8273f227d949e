// Demo jobs, search configurations and a candidate pool with someone in every stage.
#include "areas/recruitment/seed.hpp"

#include "areas/recruitment/candidates.hpp"
#include "areas/recruitment/configs.hpp"
#include "areas/recruitment/jobs.hpp"
#include "areas/recruitment/match.hpp"
#include "areas/social/demo_talent.hpp"
#include "core/query.hpp"

namespace lumora::platform::recruitment {
namespace {

// Fills a demo customer's recruitment area with jobs, two search configurations and a pool of
// candidates. Rows are created in that order because configurations take job ids and candidates
// take both. Times are counted back from the given now, so the demo looks recent whenever it is
// seeded. The first error stops the seeding and is returned.
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;

// A salary_max of 0 stands for no upper limit, and age_days sets how long ago the job was posted.
struct DemoJob {
  const char* title;
  std::int64_t salary_min, salary_max;
  const char* education;
  const char* experience;
  const char* job_type;
  const char* description;
  const char* requirements;
  const char* benefits;
  const char* status;
  std::int64_t age_days;
};

// The order matters: the configurations and candidates below refer to the first two jobs by
// position.
constexpr DemoJob kJobs[] = {
    {"高级前端工程师", 20000, 35000, "本科", "3-5年", "全职",
     "负责AI商业平台Web端的架构与开发，参与组件库与可视化看板建设。",
     "熟悉React、TypeScript，有中大型项目经验；了解Node.js者优先。",
     "五险一金、年终奖、弹性工作、免费午餐", "recruiting", 12},
    {"数据分析师", 15500, 30000, "本科", "1-3年", "全职",
     "负责获客与招聘业务数据的分析与报表，支持运营决策。",
     "熟练使用SQL、Python，具备统计分析能力。", "五险一金、带薪年假、定期团建", "recruiting", 6},
    {"新媒体运营实习生", 4000, 6000, "大专", "不限", "实习", "协助短视频内容策划与社群运营。",
     "热爱内容创作，每周到岗4天以上。", "实习证明、转正机会", "paused", 20},
    {"销售经理", 12000, 0, "不限", "5-10年", "全职", "开拓企业客户，完成季度销售目标。",
     "5年以上B2B销售经验，有SaaS行业资源者优先。", "高提成、交通补贴", "closed", 40},
};

// Someone in every stage, with the hours since they entered the pool.
struct DemoCandidate {
  const char* status;
  std::int64_t age_hours;
  std::int64_t contacted_hours_ago;  // 0: never contacted
};

// Covers each status the table's check allows. A contact is always more recent than the entry into
// the pool, and a row's position decides its platform, so inserting a row shifts the platforms of
// those after it.
constexpr DemoCandidate kCandidates[] = {
    {"screening", 3, 0},
    {"matched", 5, 0},
    {"matched", 30, 0},
    {"contacted", 28, 20},
    {"contacted", 8, 6},
    {"replied", 60, 50},
    {"interview_scheduled", 90, 80},
    {"interview_completed", 140, 130},
    {"offered", 200, 190},
    {"hired", 260, 250},
    {"rejected", 100, 0},
    {"expired", 180, 170},
    {"failed", 50, 0},
    {"pending", 20, 0},
};

}  // namespace

Result<void> seed_demo(Connection& db, const DemoUsers& u) {
  std::vector<std::int64_t> jobs;
  for (const DemoJob& d : kJobs) {
    JobFields j;
    j.title = d.title;
    j.salary_min.value = d.salary_min;
    // The sales manager job has 0 here, so its upper salary stays unset instead of being stored as
    // zero.
    if (d.salary_max) j.salary_max.value = d.salary_max;
    j.education = d.education;
    j.experience = d.experience;
    j.job_type = d.job_type;
    j.description = d.description;
    j.requirements = d.requirements;
    j.benefits = d.benefits;
    j.status = d.status;
    auto id = insert_job(db, u.customer, j, u.now - d.age_days * kDay);
    if (!id) return fail(id.error());
    jobs.push_back(*id);
  }

  ConfigFields active;
  active.post_id.value = jobs[0];
  active.platform = "boss";
  active.keywords = "前端开发 React TypeScript";
  active.location = "北京、上海、杭州";
  active.education = "本科";
  active.experience_min.value = 3;
  active.experience_max.value = 8;
  active.salary_min.value = 15;
  active.skills = "React,TypeScript,Node.js";
  active.auto_contact = true;
  active.contact_template =
      "您好！我们是一家AI商业平台公司，正在招聘高级前端工程师，看了您的经历非常匹配，"
      "方便的话可以聊聊吗？";
  active.status = "active";
  auto front_config = insert_config(db, u.customer, active, u.now - 10 * kDay);
  if (!front_config) return fail(front_config.error());
  // Gives the active configuration a last search two hours ago; the inactive one below is never
  // marked as searched.
  if (auto searched = mark_searched(db, *front_config, u.now - 2 * kHour); !searched) {
    return fail(searched.error());
  }
  ConfigFields paused;
  paused.post_id.value = jobs[1];
  paused.platform = "zhilian";
  paused.keywords = "数据分析 SQL";
  paused.location = "深圳";
  paused.education = "本科";
  paused.skills = "SQL,Python";
  paused.status = "inactive";
  auto data_config = insert_config(db, u.customer, paused, u.now - 5 * kDay);
  if (!data_config) return fail(data_config.error());

  // Gives an empty value when the customer has no such account, and the contacts below are then
  // stored without one. To link them, the social accounts must be seeded first.
  auto account = sql::value<std::int64_t>(
      db, "SELECT id FROM social_accounts WHERE user_id = ? AND platform = 'bosszhipin'",
      u.customer);
  if (!account) return fail(account.error());

  // People from well before the last week's arrivals, so that searches find new ones.
  std::int64_t first_index = u.now / social::kTalentArrivalSeconds - 3000;
  const JobAsks front_asks{"本科", "3-5年"};
  // Repeats the active configuration's values by hand, so a change to one needs the same change in
  // the other for the scores to fit.
  ConfigAsks config_asks{"前端开发 React TypeScript", "React,TypeScript,Node.js", "本科", 3, 8,
                         "北京、上海、杭州"};
  int i = 0;
  for (const DemoCandidate& d : kCandidates) {
    // Every fourth person comes from zhilian: positions 3, 7 and 11, which are a contacted, an
    // interview_completed and an expired candidate. They belong to the second job and
    // configuration.
    bool zhilian = i % 4 == 3;
    std::string platform = zhilian ? "zhilian" : "bosszhipin";
    // Steps of 7 give each candidate a different index, from first_index down to first_index - 91
    // for the last of the fourteen.
    social::Candidate person = social::talent_profile(platform, first_index - i * 7);
    FoundCandidate found;
    found.user_id = u.customer;
    found.config_id = zhilian ? *data_config : *front_config;
    found.post_id = zhilian ? jobs[1] : jobs[0];
    found.platform = platform;
    found.score = match_score(person, front_asks, config_asks);
    // The stage comes from the table, not from the score as in run_search, so that each stage is
    // present whatever the person scores.
    found.status = d.status;
    found.person = std::move(person);
    std::int64_t created = u.now - d.age_hours * kHour;
    auto id = add_found(db, found, created);
    if (!id) return fail(id.error());
    // For a search an already known person is normal, but here it would leave a gap in the demo
    // pool, so it is an error.
    if (!*id) return fail("demo candidate added twice");
    if (d.contacted_hours_ago) {
      std::int64_t at = u.now - d.contacted_hours_ago * kHour;
      // Sets the contact times without touching the status, so the stage from the table stands.
      // The row with 28 and 20 enters the pool 28 hours ago and is contacted 8 hours later.
      auto done = sql::exec(db,
                            "UPDATE recruit_candidates SET last_contacted_at = ?, contacted_at = ?,"
                            " contact_account_id = ?, updated_at = ? WHERE id = ?",
                            at, at, zhilian ? std::nullopt : *account, at, **id);
      if (!done) return fail(done.error());
    }
    ++i;
  }

  // One added by hand and one recommended by the assistant, without a platform.
  struct Manual {
    const char* reference;
    const char* source;
    const char* name;
    const char* status;
  };
  for (const Manual& m : {Manual{"manual-1", "manual", "周晓楠", "pending"},
                          Manual{"ai-1", "ai", "陈一凡", "screening"}}) {
    // Written directly, with a fixed score of 72, since there is no platform profile to score. The
    // platform is empty, so the two references must differ to satisfy the unique index, and
    // contact_candidate refuses to message these people.
    auto added = sql::exec(
        db,
        "INSERT INTO recruit_candidates (user_id, post_id, platform, reference, source, name,"
        " education, experience, experience_years, location, skills, resume, notes, status,"
        " match_score, created_at, updated_at)"
        " VALUES (?, ?, '', ?, ?, ?, '本科', '4年', 4, '杭州', 'React,Vue', ?, ?, ?, 72, ?, ?)",
        u.customer, jobs[0], m.reference, m.source, m.name,
        "4年前端开发经验，本科学历，熟悉React、Vue，现居杭州。",
        std::string(m.source) == "manual" ? "内推简历，HR已电话初筛" : "", m.status,
        u.now - 2 * kDay, u.now - 2 * kDay);
    if (!added) return fail(added.error());
  }
  return {};
}

}  // namespace lumora::platform::recruitment
