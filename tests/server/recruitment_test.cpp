// Recruitment over HTTP against the real server: jobs with their states and figures, the
// candidate pool's stage table enforced move by move, contact through the authorised job
// platform account (and its refusal without one), searches on the demonstration platform, the
// demo data, and every record closed to other users.
#include <algorithm>
#include <set>

#include "fixture.hpp"

namespace lumora::test {
namespace {

// The twelve status values a candidate can hold, as the server spells them. The demo data test
// compares them as a set; the stage table test tries each one as the target of a move. A stage
// added here also needs a row in that test's `table` and `labels`, because `at()` throws on a
// missing key.
const std::vector<std::string> kAllStages{"screening",
                                          "matched",
                                          "contacted",
                                          "replied",
                                          "interview_scheduled",
                                          "interview_completed",
                                          "offered",
                                          "hired",
                                          "rejected",
                                          "expired",
                                          "failed",
                                          "pending"};

// Signs in two customers before a test: `customer_` owns the demo records the tests read and
// change, `other_` stands for a user who must not see them. Tests send requests through `api()`
// and unwrap answers with `data()`. Where a state must be forced or a stored row counted, they go
// to the database directly.
class RecruitmentTest : public PlatformTest {
 protected:
  void SetUp() override {
    // The base class is set up first because the two logins below already go through `api()`.
    PlatformTest::SetUp();
    customer_ = api().login(kCustomerPhone, "user");
    other_ = api().login(kDirectCustomerPhone, "user");
  }
  // Unwraps the answer's envelope. The check is an EXPECT, so a failed call is reported with its
  // raw text and the test goes on; calling it without using the result still checks that the
  // request succeeded.
  json data(const Answer& a) {
    EXPECT_EQ(a.body["success"], true) << a.raw;
    return a.body["data"];
  }
  // `query` is appended behind `pageSize=200`, so an extra filter has to begin with an ampersand.
  // The tests treat the page as the whole pool, which holds while a customer has at most 200
  // candidates.
  json candidates(const std::string& token, const std::string& query = "") {
    return data(api().get("/api/recruitment/candidates?pageSize=200" + query, token));
  }
  // Returns the id as the JSON number's text, ready to be joined into a path or an SQL statement.
  // Without a match the failure is recorded and "0" is returned, which keeps the caller's later
  // paths and statements well formed.
  std::string first_candidate_on(const std::string& platform) {
    json pool = candidates(customer_);
    for (const auto& c : pool["candidates"]) {
      if (c["platform"] == platform) return c["id"].dump();
    }
    ADD_FAILURE() << "no candidate on " << platform;
    return "0";
  }
  // Reads the candidate again over HTTP, so a caller compares what was stored and not what the
  // answer to a move claimed.
  std::string stage_of(const std::string& id) {
    return data(api().get("/api/recruitment/candidates/" + id, customer_))["status"];
  }

  // Login tokens, renewed for each test because GoogleTest builds a new fixture object every time.
  std::string customer_, other_;
};

// Checks the seeded data from several sides: jobs, candidates, search settings, accounts, and the
// two places that show totals. The literal figures, such as 4 jobs, rest on the demo data and have
// to change with it.
TEST_F(RecruitmentTest, DemoCustomerHasJobsInEveryStateAndCandidatesInEveryStage) {
  std::set<std::string> job_states;
  json jobs = data(api().get("/api/recruitment/jobs?pageSize=200", customer_));
  for (const auto& j : jobs["jobs"]) {
    job_states.insert(j["status"].get<std::string>());
  }
  // Sets drop repeats, so equality means that each of the three states occurs at least once and no
  // other state occurs. The four demo jobs shrink to three entries here.
  EXPECT_EQ(job_states, (std::set<std::string>{"recruiting", "paused", "closed"}));
  std::set<std::string> stages;
  json pool = candidates(customer_);
  for (const auto& c : pool["candidates"]) stages.insert(c["status"].get<std::string>());
  EXPECT_EQ(stages, std::set<std::string>(kAllStages.begin(), kAllStages.end()));

  json configs = data(api().get("/api/recruitment/search-config", customer_));
  bool active_auto = false;
  // Both conditions must hold for the same configuration. An active one without automatic contact
  // beside an inactive one with it would leave the flag false.
  for (const auto& c : configs) active_auto |= c["status"] == "active" && c["autoContact"] == true;
  EXPECT_TRUE(active_auto) << configs.dump();
  auto boss = data(api().get("/api/social/accounts?platform=bosszhipin", customer_));
  // An ASSERT, because `boss[0]` is read next and an empty list has no such element.
  ASSERT_EQ(boss.size(), 1u);
  EXPECT_EQ(boss[0]["status"], "active");

  // The board and the workbench count the same pool.
  json stats = data(api().get("/api/recruitment/pipeline/stats", customer_));
  EXPECT_EQ(stats["totalJobs"], 4);
  EXPECT_EQ(stats["activeJobs"], 2);
  // Compared with the total of the candidate list and not with a number, so the demo pool can grow
  // without a change here as long as the counts agree.
  EXPECT_EQ(stats["totalCandidates"], pool["total"]);
  EXPECT_EQ(stats["scheduledInterviews"], 1);
  json figures =
      data(api().get("/api/dashboard-stats/customer-summary", customer_))["kpi"]["candidates"];
  EXPECT_EQ(figures["total"], pool["total"]);
  EXPECT_EQ(figures["weekNew"], stats["newCandidatesThisWeek"]);
  EXPECT_EQ(figures["hired"], 1);
}

// Follows jobs of a customer who starts with none, so totals can be checked exactly: two are
// created, one is paused, seven invalid ones are refused, and the first is deleted at the end.
TEST_F(RecruitmentTest, JobsAreKeptWithTheirStatesAndCountedOnTheBoard) {
  std::string fresh = api().login("13800000004", "user");
  EXPECT_EQ(data(api().get("/api/recruitment/pipeline/stats", fresh))["totalJobs"], 0);
  auto created = api().post("/api/recruitment/jobs",
                            {{"title", "  算法工程师 "},
                             {"salaryMin", 15500},
                             {"salaryMax", 30000},
                             {"education", "硕士"},
                             {"experience", "3-5年"},
                             {"jobType", "全职"},
                             {"description", "推荐系统"}},
                            fresh);
  ASSERT_EQ(created.status, 201) << created.raw;
  json job = data(created);
  // The title was posted with blanks on both sides and must come back trimmed. The status was not
  // posted at all, so `recruiting` is the default for a new job.
  EXPECT_EQ(job["title"], "算法工程师");
  EXPECT_EQ(job["status"], "recruiting");
  EXPECT_EQ(job["candidateCount"], 0);
  std::string id = job["id"].dump();
  // Only a title is sent, which shows that the other fields are optional. Being newer, this job
  // leads the list, which pushes the first job to page 2 when a page holds one entry.
  data(api().post("/api/recruitment/jobs", {{"title", "客服专员"}}, fresh));

  // A state change carries only the status and leaves the rest alone.
  json paused = data(api().put("/api/recruitment/jobs/" + id, {{"status", "paused"}}, fresh));
  EXPECT_EQ(paused["status"], "paused");
  EXPECT_EQ(paused["salaryMin"], 15500);
  EXPECT_EQ(paused["description"], "推荐系统");
  // Clearing the top salary is a change too.
  EXPECT_TRUE(
      data(api().put("/api/recruitment/jobs/" + id, {{"salaryMax", nullptr}}, fresh))["salaryMax"]
          .is_null());

  // The total counts the filtered list: 1 paused job, although the customer has 2.
  json list = data(api().get("/api/recruitment/jobs?status=paused&page=1&pageSize=10", fresh));
  EXPECT_EQ(list["total"], 1);
  EXPECT_EQ(list["jobs"][0]["id"].dump(), id);
  json page2 = data(api().get("/api/recruitment/jobs?page=2&pageSize=1", fresh));
  EXPECT_EQ(page2["total"], 2);
  ASSERT_EQ(page2["jobs"].size(), 1u);
  EXPECT_EQ(page2["jobs"][0]["id"].dump(), id);  // newest first: the second job leads

  json stats = data(api().get("/api/recruitment/pipeline/stats", fresh));
  EXPECT_EQ(stats["totalJobs"], 2);
  // Of the two jobs one is paused and the other kept the default `recruiting`, so one is active.
  EXPECT_EQ(stats["activeJobs"], 1);

  struct Refused {
    json body;
    std::string text;
  };
  // Each row breaks one rule and is otherwise valid, so the expected text can only come from that
  // rule. A title of one blank counts as missing, and a minimum of 30000 over a maximum of 20000
  // is refused although each figure alone would pass.
  const Refused refused[] = {
      {{{"title", " "}}, "请输入岗位名称"},
      {{{"title", "测试"}, {"salaryMin", -1}}, "薪资不能为负数"},
      {{{"title", "测试"}, {"salaryMin", 30000}, {"salaryMax", 20000}}, "最低薪资不能高于最高薪资"},
      {{{"title", "测试"}, {"education", "高中"}}, "学历要求无效"},
      {{{"title", "测试"}, {"experience", "2年"}}, "经验要求无效"},
      {{{"title", "测试"}, {"jobType", "外包"}}, "工作类型无效"},
      {{{"title", "测试"}, {"status", "open"}}, "岗位状态无效"},
  };
  for (const auto& r : refused)
    expect_error(api().post("/api/recruitment/jobs", r.body, fresh), 400, r.text);
  // The salary order is enforced on updates as well as on creation: 99999 is above 1.
  expect_error(
      api().put("/api/recruitment/jobs/" + id, {{"salaryMin", 99999}, {"salaryMax", 1}}, fresh),
      400, "最低薪资不能高于最高薪资");
  // Still the two jobs from the start, so none of the refused requests left a row behind.
  EXPECT_EQ(data(api().get("/api/recruitment/jobs", fresh))["total"], 2);

  EXPECT_EQ(api().del("/api/recruitment/jobs/" + id, fresh).status, 200);
  expect_error(api().get("/api/recruitment/jobs/" + id, fresh), 404, "岗位不存在");
}

// Tries every pair of stages, 12 times 12 or 144 moves. The table allows two targets per stage, so
// 24 moves must succeed and 120 must be refused without a change. The same table is compared with
// `nextStages` in the single record, in the list and in the answer to a move.
TEST_F(RecruitmentTest, EveryStageOffersOnlyItsNextStages) {
  // The stage table, in the order the page offers the moves: each candidate record carries its
  // row as `nextStages`, and the move allows exactly those.
  const std::map<std::string, std::vector<std::string>> table{
      {"screening", {"matched", "rejected"}},
      {"matched", {"contacted", "rejected"}},
      {"contacted", {"replied", "expired"}},
      {"replied", {"interview_scheduled", "rejected"}},
      {"interview_scheduled", {"interview_completed", "rejected"}},
      {"interview_completed", {"offered", "rejected"}},
      {"offered", {"hired", "rejected"}},
      {"hired", {"matched", "rejected"}},
      {"rejected", {"matched", "rejected"}},
      {"expired", {"matched", "rejected"}},
      {"failed", {"matched", "rejected"}},
      {"pending", {"matched", "rejected"}},
  };
  // The names the server puts into its messages. They are looked up for the target of each move
  // and for the source of each refusal, so both need an entry here.
  const std::map<std::string, std::string> labels{{"screening", "筛选中"},
                                                  {"matched", "已匹配"},
                                                  {"contacted", "已联系"},
                                                  {"replied", "已回复"},
                                                  {"interview_scheduled", "已约面试"},
                                                  {"interview_completed", "面试完成"},
                                                  {"offered", "已发Offer"},
                                                  {"hired", "已入职"},
                                                  {"rejected", "已拒绝"},
                                                  {"expired", "已过期"},
                                                  {"failed", "沟通失败"},
                                                  {"pending", "待处理"}};
  std::string id = first_candidate_on("bosszhipin");
  Database db = database();
  for (const auto& [from, allowed] : table) {
    // The starting stage is written by SQL because moves cannot reach them all: `screening`,
    // `failed` and `pending` are nobody's next stage in the table.
    db.exec("UPDATE recruit_candidates SET status = '" + from + "' WHERE id = " + id);
    json record = data(api().get("/api/recruitment/candidates/" + id, customer_));
    // The list becomes a JSON array, so the order of the offered stages is compared too, not just
    // which ones they are.
    EXPECT_EQ(record["nextStages"], json(allowed)) << from;
    json listed = data(api().get("/api/recruitment/candidates?page=1&pageSize=100", customer_));
    // Counts the rows with this id. Without the count, a list that lacked the candidate would skip
    // the comparison and pass.
    int seen = 0;
    for (const auto& row : listed["candidates"]) {
      if (row["id"].dump() != id) continue;
      ++seen;
      EXPECT_EQ(row["nextStages"], json(allowed)) << from << " in the list";
    }
    EXPECT_EQ(seen, 1) << from;
    for (const auto& to : kAllStages) {
      // The stage is put back before each attempt because an allowed move has changed it. Starting
      // from `screening`, the move to `matched` succeeds; without the reset the next target,
      // `contacted`, would then be allowed from `matched` and not refused.
      db.exec("UPDATE recruit_candidates SET status = '" + from + "' WHERE id = " + id);
      auto moved =
          api().put("/api/recruitment/candidates/" + id + "/status", {{"status", to}}, customer_);
      if (std::find(allowed.begin(), allowed.end(), to) != allowed.end()) {
        EXPECT_EQ(moved.status, 200) << from << " → " << to << " " << moved.raw;
        EXPECT_EQ(moved.body["message"], "候选人已流转至「" + labels.at(to) + "」");
        EXPECT_EQ(moved.body["data"]["status"], to);
        // The answer already carries the row of the new stage. After `screening` to `matched` it
        // offers `contacted` and `rejected`, so a page can show the next moves without another
        // request.
        EXPECT_EQ(moved.body["data"]["nextStages"], json(table.at(to)))
            << "after " << from << " → " << to;
        EXPECT_EQ(stage_of(id), to) << from << " → " << to;
      } else {
        // A known stage that is not allowed from here answers 409 and names both stages, while a
        // name outside the table is refused with 400 at the end of this test. `rejected` to
        // `rejected` is in the table and therefore belongs to the other branch.
        expect_error(moved, 409,
                     "候选人不能从「" + labels.at(from) + "」流转至「" + labels.at(to) + "」");
        EXPECT_EQ(stage_of(id), from) << from << " → " << to << " was stored";
      }
    }
  }
  expect_error(api().put("/api/recruitment/candidates/" + id + "/status", {{"status", "unknown"}},
                         customer_),
               400, "候选人阶段无效");
}

TEST_F(RecruitmentTest, ContactGoesThroughTheAuthorisedAccountOrNamesTheMissingOne) {
  std::string boss = first_candidate_on("bosszhipin");
  Database db = database();
  // `matched` is the stage from which the table leads to `contacted`. Clearing the contact time
  // first means that a value found afterwards must have been written by this contact.
  db.exec("UPDATE recruit_candidates SET status = 'matched', last_contacted_at = NULL WHERE id = " +
          boss);
  json sent = data(api().post("/api/recruitment/candidates/" + boss + "/contact",
                              {{"channel", "platform"}}, customer_));
  EXPECT_EQ(sent["success"], true);
  EXPECT_EQ(sent["message"], "沟通消息已发送");
  EXPECT_EQ(sent["candidate"]["status"], "contacted");
  EXPECT_FALSE(sent["candidate"]["lastContactedAt"].is_null());
  // The column comes back as text, hence the quoted "1". Exactly one stored message shows that the
  // contact was sent, and sent once.
  EXPECT_EQ(db.column("SELECT COUNT(*) FROM sandbox_candidate_messages")[0], "1");

  // The demo customer has no 智联招聘 account.
  std::string zhilian = first_candidate_on("zhilian");
  json before = data(api().get("/api/recruitment/candidates/" + zhilian, customer_));
  // Two flags named `success` are in play: `data()` checks that the request itself was handled,
  // and the inner one says whether the message went out. A missing account therefore arrives as a
  // handled request with an inner false.
  json refused = data(api().post("/api/recruitment/candidates/" + zhilian + "/contact",
                                 {{"channel", "platform"}}, customer_));
  EXPECT_EQ(refused["success"], false);
  EXPECT_EQ(refused["message"], "尚未授权智联招聘账号，请先在「平台授权」中扫码授权");
  json after = data(api().get("/api/recruitment/candidates/" + zhilian, customer_));
  // A refused contact must not advance the stage or touch the contact time, so both are compared
  // with their values from before the attempt.
  EXPECT_EQ(after["status"], before["status"]);
  EXPECT_EQ(after["lastContactedAt"], before["lastContactedAt"]);

  // Unbinding the BOSS直聘 account takes the channel away.
  auto account =
      data(api().get("/api/social/accounts?platform=bosszhipin", customer_))[0]["id"].dump();
  data(api().post("/api/social/unbind/" + account, json::object(), customer_));
  json unbound = data(api().post("/api/recruitment/candidates/" + boss + "/contact",
                                 {{"channel", "platform"}}, customer_));
  EXPECT_EQ(unbound["success"], false);
  EXPECT_EQ(unbound["message"], "尚未授权BOSS直聘账号，请先在「平台授权」中扫码授权");
}

TEST_F(RecruitmentTest, SearchNowAddsFoundCandidatesOnceWithTheirSourcePages) {
  // The configuration is saved with the platform written as `boss`, while the candidates it finds
  // carry `bosszhipin`. Both spellings are part of what this test fixes.
  json config = data(api().post("/api/recruitment/search-config",
                                {{"platform", "boss"},
                                 {"keywords", "Python"},
                                 {"education", "本科"},
                                 {"experienceMin", 1},
                                 {"experienceMax", 12},
                                 {"autoContact", false},
                                 {"contactTemplate", "您好，方便聊聊吗？"}},
                                customer_));
  std::string id = config["id"].dump();
  EXPECT_TRUE(config["lastSearchedAt"].is_null());
  auto ran = api().post("/api/recruitment/search-config/" + id + "/run", json::object(), customer_);
  json result = data(ran);
  // Ends the test when nothing was found, since the first candidate is read below and the loop
  // over an empty list would check nothing.
  ASSERT_GT(result["count"].get<int>(), 0) << ran.raw;
  EXPECT_EQ(ran.body["message"], "搜索完成，找到 " + result["count"].dump() + " 个候选人");
  ASSERT_EQ(result["candidates"].size(), result["count"].get<std::size_t>());
  std::set<std::string> found;
  for (const auto& c : result["candidates"]) {
    EXPECT_FALSE(c["name"].get<std::string>().empty());
    EXPECT_FALSE(c["experience"].get<std::string>().empty());
    EXPECT_EQ(c["platform"], "bosszhipin");
    // The two texts are joined before the comparison, so a candidate may lack skills or a resume
    // but not both.
    EXPECT_NE(c["skills"].get<std::string>() + c["resume"].get<std::string>(), "");
    EXPECT_GE(c["experienceYears"].get<int>(), 1);
    found.insert(c["id"].dump());
  }
  // The source address is a page of the demonstration platform about that person.
  json first = result["candidates"][0];
  std::string url = first["sourceUrl"];
  std::string origin = "http://127.0.0.1:" + std::to_string(server().port());
  // `rfind` with position 0 matches only at the start of the text, which makes this a prefix
  // check: the address has to lie on this very server, under the page path for that platform.
  ASSERT_EQ(url.rfind(origin + "/sandbox/candidates/bosszhipin-", 0), 0u) << url;
  // The origin is cut off because the client is given a path, not a whole address.
  auto page = api().raw().Get(url.substr(origin.size()));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find(first["name"].get<std::string>()), std::string::npos);

  json after = data(api().get("/api/recruitment/search-config", customer_));
  for (const auto& c : after) {
    if (c["id"].dump() == id) {
      EXPECT_FALSE(c["lastSearchedAt"].is_null());
    }
  }
  // Nobody found twice: every one of them is once in the pool.
  std::multiset<std::string> references;
  json pool = candidates(customer_);
  // Collected in a multiset so that a person stored twice is counted as 2; a plain set would hide
  // the repeat.
  for (const auto& c : pool["candidates"]) references.insert(c["sourceUrl"].get<std::string>());
  for (const auto& c : result["candidates"])
    EXPECT_EQ(references.count(c["sourceUrl"].get<std::string>()), 1u);

  // Turning auto-contact on alone keeps the rest of the configuration.
  auto toggled =
      api().put("/api/recruitment/search-config/" + id, {{"autoContact", true}}, customer_);
  EXPECT_EQ(toggled.body["message"], "已开启自动沟通");
  EXPECT_EQ(data(toggled)["keywords"], "Python");

  struct Refused {
    json body;
    int status;
    std::string text;
  };
  // Both configurations can be saved and are refused only when run, with 409. The first names a
  // platform that is not connected, the second one for which this customer has no account.
  const Refused refused[] = {
      {{{"platform", "51job"}}, 409, "前程无忧暂未接入，请选择BOSS直聘或智联招聘"},
      {{{"platform", "zhilian"}}, 409, "尚未授权智联招聘账号，请先在「平台授权」中扫码授权"},
  };
  for (const auto& r : refused) {
    std::string other =
        data(api().post("/api/recruitment/search-config", r.body, customer_))["id"].dump();
    expect_error(
        api().post("/api/recruitment/search-config/" + other + "/run", json::object(), customer_),
        r.status, r.text);
  }
  // These are refused with 400 when they are saved. A minimum of 5 years is above a maximum of 2,
  // and 501 characters is one more than a template may have.
  const Refused invalid[] = {
      {{{"platform", "weibo"}}, 400, "搜索平台无效"},
      {{{"experienceMin", 5}, {"experienceMax", 2}}, 400, "最低年限不能高于最高年限"},
      {{{"contactTemplate", std::string(501, 'a')}}, 400, "沟通模板不能超过500个字符"},
      {{{"postId", 999999}}, 400, "关联岗位不存在"},
  };
  for (const auto& r : invalid)
    expect_error(api().post("/api/recruitment/search-config", r.body, customer_), r.status, r.text);
}

TEST_F(RecruitmentTest, JobPlatformAccountsFollowTheRecruitmentSwitch) {
  // Lead acquisition off, recruitment on: job platforms can be authorised, short-video ones not.
  database().exec(
      "INSERT INTO user_features (user_id, code, enabled)"
      " SELECT id, 'leads', 0 FROM users WHERE phone = '" +
      kDirectCustomerPhone + "'");
  // The token dates from before the switch was changed, so the server has to apply the new setting
  // to a session that is already open.
  auto job = api().post("/api/social/session/create", {{"platform", "bosszhipin"}}, other_);
  EXPECT_EQ(data(job)["platformName"], "BOSS直聘");
  EXPECT_EQ(api().get("/api/social/accounts", other_).status, 200);
  expect_error(api().post("/api/social/session/create", {{"platform", "douyin"}}, other_), 403,
               "您的账号未开通「智能获客」功能");
  expect_error(api().get("/api/acquisition/leads", other_), 403, "您的账号未开通「智能获客」功能");

  // Recruitment off as well: the accounts are closed too.
  database().exec(
      "INSERT INTO user_features (user_id, code, enabled)"
      " SELECT id, 'recruit', 0 FROM users WHERE phone = '" +
      kDirectCustomerPhone + "'");
  // With both switches off the shared account list names lead acquisition in its refusal, while
  // the job list names recruitment.
  expect_error(api().get("/api/social/accounts", other_), 403, "您的账号未开通「智能获客」功能");
  expect_error(api().get("/api/recruitment/jobs", other_), 403, "您的账号未开通「智能招聘」功能");

  // Recruitment off, lead acquisition on: no job platform.
  database().exec("DELETE FROM user_features WHERE code = 'leads'");
  expect_error(api().post("/api/social/session/create", {{"platform", "zhilian"}}, other_), 403,
               "您的账号未开通「智能招聘」功能");
  EXPECT_EQ(data(api().post("/api/social/session/create", {{"platform", "douyin"}},
                            other_))["platformName"],
            "抖音");
}

TEST_F(RecruitmentTest, AnotherUsersRecordsAreNotFound) {
  // The ids are read as the owner, so they belong to records that exist and the refusals below
  // come from ownership.
  std::string job = data(api().get("/api/recruitment/jobs", customer_))["jobs"][0]["id"].dump();
  std::string candidate = first_candidate_on("bosszhipin");
  std::string config = data(api().get("/api/recruitment/search-config", customer_))[0]["id"].dump();
  // The body defaults to an empty object, which lets the rows for GET, DELETE and the search run
  // leave it out.
  struct Case {
    std::string method, path;
    json body = json::object();
  };
  const Case cases[] = {
      {"GET", "/api/recruitment/jobs/" + job},
      {"PUT", "/api/recruitment/jobs/" + job, {{"status", "closed"}}},
      {"DELETE", "/api/recruitment/jobs/" + job},
      {"GET", "/api/recruitment/candidates/" + candidate},
      {"PUT", "/api/recruitment/candidates/" + candidate + "/status", {{"status", "rejected"}}},
      {"POST", "/api/recruitment/candidates/" + candidate + "/contact", {{"channel", "platform"}}},
      {"PUT", "/api/recruitment/search-config/" + config, {{"autoContact", false}}},
      {"DELETE", "/api/recruitment/search-config/" + config},
      {"POST", "/api/recruitment/search-config/" + config + "/run"},
  };
  for (const auto& c : cases) {
    Answer answer = c.method == "GET"      ? api().get(c.path, other_)
                    : c.method == "PUT"    ? api().put(c.path, c.body, other_)
                    : c.method == "DELETE" ? api().del(c.path, other_)
                                           : api().post(c.path, c.body, other_);
    // The expected status is 404, the same one a deleted job gives its own owner, so the answer
    // does not tell whether the record exists for somebody else.
    EXPECT_EQ(answer.status, 404) << c.method << " " << c.path << " " << answer.raw;
  }
  EXPECT_EQ(data(api().get("/api/recruitment/candidates", other_))["total"], 0);
  EXPECT_EQ(data(api().get("/api/recruitment/jobs", other_))["total"], 0);
  EXPECT_TRUE(data(api().get("/api/recruitment/search-config", other_)).empty());
  // A configuration cannot point at someone else's job.
  expect_error(api().post("/api/recruitment/search-config", {{"postId", std::stoll(job)}}, other_),
               400, "关联岗位不存在");
  // The owner's records are untouched.
  EXPECT_EQ(data(api().get("/api/recruitment/jobs/" + job, customer_))["id"].dump(), job);
  EXPECT_EQ(data(api().get("/api/recruitment/candidates/" + candidate, customer_))["id"].dump(),
            candidate);
}

}  // namespace
}  // namespace lumora::test
