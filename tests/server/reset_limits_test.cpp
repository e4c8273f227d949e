// Password-reset codes counted across codes, the generated initial password and the hash
// limits of stored passwords.
#include <fstream>
#include <future>
#include <regex>
#include <sstream>

#include "fixture.hpp"

namespace lumora::test {
namespace {

// Runs the server through its HTTP API and checks how it limits reset guesses, and how it
// generates, prints and stores passwords. The reset tests take each code from the development
// outbox, send it back right or altered, and compare the status and message with the two texts
// below. The password tests start the server themselves with chosen environment values and read
// generated passwords from its log. Where a test restarts the server, the data folder and the log
// carry over, so a later start is judged against what the earlier one left.
const std::string kTooMany = "今日验证码错误次数过多";
const std::string kWrong = "验证码错误或已过期";

class ResetLimitsTest : public PlatformTest {
 protected:
  // The interval is zero because these tests request many codes for the same phone in quick
  // succession.
  void SetUp() override { start({{"LUMORA_RESET_CODE_INTERVAL_SECONDS", "0"}}); }

  // Requests a code, then takes the last outbox entry for that phone, so the result is the newest
  // code even after earlier requests. Without a six-digit run in the text the result is an empty
  // string.
  std::string fresh_code(const std::string& phone) {
    EXPECT_EQ(api().post("/api/auth/send-reset-code", {{"phone", phone}}).status, 200);
    Answer a = api().get("/api/dev/outbox?phone=" + phone);
    std::string text = a.body["data"].back()["text"];
    std::smatch m;
    std::regex_search(text, m, std::regex("(\\d{6})"));
    // The match points into the local text; returning it as a std::string copies the digits before
    // that text goes away.
    return m[1];
  }
  // Never equals its argument: 482913 gives 000000, and 000000 itself gives 000001.
  static std::string wrong_for(const std::string& code) {
    return code == "000000" ? "000001" : "000000";
  }
  // Hands back the whole answer unchecked, because callers expect 400, 429 or 200 depending on the
  // guesses made before.
  Answer reset(const std::string& phone, const std::string& code) {
    return api().post("/api/auth/reset-password",
                      {{"phone", phone}, {"code", code}, {"newPassword", "Reset#2027"}});
  }
  std::string log() {
    std::ifstream in(data_dir().parent_path() / "data.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(ResetLimitsTest, EleventhWrongCodeOfTheDayIsRefusedEvenWithFreshCodes) {
  // Each pass sends one wrong guess against a newly issued code, so after ten passes the phone has
  // ten failures although no single code has more than one.
  for (int i = 0; i < 10; ++i) {
    // Two wrong tries per code stay under the per-code limit; the day's count still grows.
    std::string code = fresh_code(kCustomerPhone);
    expect_error(reset(kCustomerPhone, wrong_for(code)), 400, kWrong);
  }
  // Issuing a code still succeeds once the tries are used up, since fresh_code expects 200; only
  // the reset itself is refused.
  std::string code = fresh_code(kCustomerPhone);
  expect_error(reset(kCustomerPhone, wrong_for(code)), 429, kTooMany);
  // Even the right code waits for tomorrow; the password did not change.
  expect_error(reset(kCustomerPhone, code), 429, kTooMany);
  EXPECT_FALSE(api().login(kCustomerPhone, "user").empty());
  // The code is also in the server's log for the operator (there is no SMS gateway).
  EXPECT_NE(log().find(code), std::string::npos);
}

TEST_F(ResetLimitsTest, ConcurrentGuessesAreEachCounted) {
  std::string code = fresh_code(kAgentPhone);
  std::vector<std::future<Answer>> guesses;
  for (int i = 0; i < 20; ++i) {
    // The async policy forces a thread per guess. Under the default policy a guess could be
    // deferred until get(), which would run them one after another and test no race.
    guesses.push_back(std::async(std::launch::async, [this, code] {
      // Each thread builds its own Api instead of sharing the fixture's across threads.
      Api own(server());
      return own.post(
          "/api/auth/reset-password",
          {{"phone", kAgentPhone}, {"code", wrong_for(code)}, {"newPassword", "Reset#2027"}});
    }));
  }
  // An answer that fits neither pattern raises neither counter, so an unexpected status shows up
  // as a sum below twenty.
  int wrong = 0, too_many = 0;
  for (auto& g : guesses) {
    Answer a = g.get();
    std::string message = a.body.value("message", "");
    if (a.status == 400 && message.find(kWrong) != std::string::npos) ++wrong;
    if (a.status == 429 && message.find(kTooMany) != std::string::npos) ++too_many;
  }
  // Ten were checked and counted, ten found the day's tries used up: none slipped through
  // between a check and its count.
  EXPECT_EQ(wrong, 10);
  EXPECT_EQ(too_many, 10);
  // The code's own counter is expected to stand at 5 although ten guesses were answered as wrong:
  // the count per code and the count per phone are separate.
  EXPECT_EQ(database().column("SELECT attempts FROM reset_codes ORDER BY id DESC LIMIT 1"),
            std::vector<std::string>{"5"});
  expect_error(reset(kAgentPhone, fresh_code(kAgentPhone)), 429, kTooMany);
}

TEST_F(ResetLimitsTest, OneAddressIsHeldBackForAShortWindowAcrossPhones) {
  // Guesses spread over many phones from one address hit the address's limit.
  const std::vector<std::string> phones = {kCustomerPhone, kAgentPhone, kDirectCustomerPhone};
  for (int i = 0; i < 10; ++i) {
    // Ten guesses over three phones give the first one four (i = 0, 3, 6, 9) and the others three
    // each, so no phone comes near its own limit of ten.
    const std::string& phone = phones[static_cast<std::size_t>(i) % phones.size()];
    expect_error(reset(phone, wrong_for(fresh_code(phone))), 400, kWrong);
  }
  // Only for a few minutes, not the day: others behind the same address try again soon.
  std::string code = fresh_code("13800000004");
  // This phone has had no wrong guess and the code is right, so only the address can be the cause
  // of the refusal.
  Answer held = reset("13800000004", code);
  expect_error(held, 429, "验证码错误次数过多，请");
  EXPECT_NE(held.raw.find("分钟后再试"), std::string::npos) << held.raw;
  EXPECT_EQ(held.raw.find(kTooMany), std::string::npos) << held.raw;
  // Nobody elsewhere is held back, and the phone's own count is untouched.
  Answer elsewhere =
      post_from(server().port(), "127.0.0.2", "/api/auth/reset-password",
                {{"phone", "13800000004"}, {"code", code}, {"newPassword", "Reset#2027"}});
  // This is the same code that was just refused, so a refusal for the address must leave the code
  // usable.
  EXPECT_EQ(elsewhere.status, 200) << elsewhere.raw;
}

TEST_F(ResetLimitsTest, CodesExpireAfterFiveMinutes) {
  fresh_code(kCustomerPhone);
  // The lifetime is computed from the stored times of the newest row, 5 * 60 = 300 seconds, so the
  // test need not wait for a code to expire.
  auto ttl =
      database().column("SELECT expires_at - created_at FROM reset_codes ORDER BY id DESC LIMIT 1");
  EXPECT_EQ(ttl, std::vector<std::string>{"300"});
}

// The empty SetUp keeps the server from starting before a test has chosen its environment, so each
// test must call start() before it uses api() or database().
class InitialPasswordTest : public PlatformTest {
 protected:
  void SetUp() override {}
  // Rereads the whole file on each call, so the length of an earlier result marks where the output
  // of a later start begins.
  std::string log() {
    std::ifstream in(data_dir().parent_path() / "data.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(InitialPasswordTest, GeneratedAtFirstStartPrintedOnceAndReadableByStaff) {
  start({{"LUMORA_DEMO_PASSWORD", ""}});
  std::smatch m;
  std::string first = log();
  // When the build supplies the password there is no generated one to look for, so the test is
  // skipped rather than failed.
  if (first.find("初始密码由 LUMORA_DEMO_PASSWORD 设定") != std::string::npos) {
    GTEST_SKIP() << "this build sets an initial password (CMake LUMORA_DEMO_PASSWORD)";
  }
  ASSERT_TRUE(std::regex_search(first, m, std::regex("初始密码 ([A-Za-z0-9]{12})（"))) << first;
  std::string password = m[1];
  EXPECT_NE(first.find(data_dir().string()), std::string::npos);
  EXPECT_NE(password, kDemoPassword);

  // The administrator signs in without the generated password, while the agent and the customer
  // need it: the initial password belongs to the other accounts.
  std::string admin = api().login(kAdminPhone, "admin");
  std::string agent = api().login(kAgentPhone, "agent", password);
  std::string customer = api().login(kCustomerPhone, "user", password);
  for (const std::string& token : {admin, agent}) {
    Answer a = api().get("/api/auth/initial-password", token);
    ASSERT_EQ(a.status, 200) << a.raw;
    EXPECT_EQ(a.body["data"]["initialPassword"], password);
  }
  // A signed-in customer is known but not allowed (403); a request without a token is not signed
  // in at all (401).
  expect_error(api().get("/api/auth/initial-password", customer), 403);
  expect_error(api().get("/api/auth/initial-password"), 401);

  // A second start keeps it and does not print it again.
  ASSERT_EQ(stop(), 0);
  start({{"LUMORA_DEMO_PASSWORD", ""}});
  std::string both = log();
  // The search starts where the first log ended, so the first printing is passed over and only a
  // repeat by the second start would be found.
  EXPECT_EQ(both.find(password, first.size()), std::string::npos);
  EXPECT_EQ(api()
                .get("/api/auth/initial-password", api().login(kAdminPhone, "admin"))
                .body["data"]["initialPassword"],
            password);
}

// Returns the full answer, where login() yields just a token, so that refusals can be checked by
// status and message.
Answer sign_in(Api& api, const std::string& phone, const std::string& password,
               const std::string& type) {
  return api.post("/api/auth/login",
                  {{"phone", phone}, {"password", password}, {"loginType", type}});
}

TEST_F(InitialPasswordTest, AnAgentCannotSignInAsTheAdministratorWithTheInitialPassword) {
  struct Case {
    std::string name;
    std::map<std::string, std::string> env;
  };
  const Case cases[] = {
      {"administrator password set", {}},
      {"administrator password generated", {{"LUMORA_ADMIN_PASSWORD", ""}}},
      {"both generated", {{"LUMORA_ADMIN_PASSWORD", ""}, {"LUMORA_DEMO_PASSWORD", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.env);
    std::string agents_password = kDemoPassword;
    // Only a case that overrides this variable has a generated password to read from the log; the
    // others keep kDemoPassword.
    if (c.env.contains("LUMORA_DEMO_PASSWORD")) {
      std::smatch m;
      std::string text = log();
      ASSERT_TRUE(std::regex_search(text, m, std::regex("初始密码 ([A-Za-z0-9]{12})（"))) << text;
      agents_password = m[1];
    }
    std::string agent = api().login(kAgentPhone, "agent", agents_password);
    std::string initial =
        api().get("/api/auth/initial-password", agent).body["data"]["initialPassword"];
    // An empty value would be refused at sign-in anyway, and the check below would then prove
    // nothing.
    ASSERT_FALSE(initial.empty());
    expect_error(sign_in(api(), kAdminPhone, initial, "admin"), 401, "手机号或密码错误");
    ASSERT_EQ(stop(), 0);
    // Removed only after the server has stopped. Otherwise the next case would reuse these
    // accounts, and its log search could match a password printed earlier.
    std::filesystem::remove_all(data_dir());
    std::filesystem::remove(data_dir().parent_path() / "data.log");
  }
}

TEST_F(InitialPasswordTest, AGeneratedAdministratorPasswordIsPrintedOnceAndKeepsWorking) {
  start({{"LUMORA_ADMIN_PASSWORD", ""}});
  std::string first = log();
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(first, m, std::regex("管理员账号 13800000001，密码 ([A-Za-z0-9]{16})（")))
      << first;
  std::string password = m[1];
  // Only its hash is kept.
  EXPECT_TRUE(database().column("SELECT value FROM meta WHERE value = '" + password + "'").empty());
  Answer signed_in = sign_in(api(), kAdminPhone, password, "admin");
  ASSERT_EQ(signed_in.status, 200) << signed_in.raw;
  std::string admin = signed_in.body["data"]["token"];

  ASSERT_EQ(stop(), 0);
  start({{"LUMORA_ADMIN_PASSWORD", ""}});
  EXPECT_EQ(log().find(password, first.size()), std::string::npos);
  // The token dates from before the restart, so sessions must survive a start that leaves the
  // password alone.
  EXPECT_EQ(api().get("/api/auth/me", admin).status, 200);
  EXPECT_EQ(sign_in(api(), kAdminPhone, password, "admin").status, 200);
}

TEST_F(InitialPasswordTest, AnAdministratorStillOnTheInitialPasswordGetsItsOwnAtStart) {
  // A data folder from before: the administrator kept the password agents can read.
  start();
  std::string admin = api().login(kAdminPhone, "admin");
  ASSERT_EQ(stop(), 0);
  {
    // The server is stopped while the table is edited directly, and the block ends this Database
    // before the next start opens the same file.
    Database db(data_dir() / "platform.db");
    std::string agents_hash =
        db.column("SELECT password_hash FROM users WHERE phone = '" + kAgentPhone + "'")[0];
    // Copying the stored hash gives the administrator the agent's password without hashing
    // anything here.
    db.exec("UPDATE users SET password_hash = '" + agents_hash + "' WHERE phone = '" + kAdminPhone +
            "'");
  }
  start();
  expect_error(sign_in(api(), kAdminPhone, kDemoPassword, "admin"), 401, "手机号或密码错误");
  // The sessions opened with the shared password ended with it.
  expect_error(api().get("/api/auth/me", admin), 401);
  std::string token = api().login(kAdminPhone, "admin", kAdminPassword);
  // Nor can the administrator take it back.
  const std::string kRefused = "管理员不能使用初始密码";
  // Both ways to set a password are tried, first the change while signed in and then the reset by
  // code; each must refuse the initial password.
  expect_error(api().put("/api/auth/password",
                         {{"oldPassword", kAdminPassword}, {"newPassword", kDemoPassword}}, token),
               400, kRefused);
  ASSERT_EQ(api().post("/api/auth/send-reset-code", {{"phone", kAdminPhone}}).status, 200);
  std::string text = api().get("/api/dev/outbox?phone=" + kAdminPhone).body["data"].back()["text"];
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex("(\\d{6})")));
  expect_error(api().post("/api/auth/reset-password",
                          {{"phone", kAdminPhone}, {"code", m[1]}, {"newPassword", kDemoPassword}}),
               400, kRefused);
  EXPECT_EQ(sign_in(api(), kAdminPhone, kAdminPassword, "admin").status, 200);
}

TEST_F(InitialPasswordTest, FastHashingOnlyInDevelopmentModeAndWeakHashesAreReplaced) {
  start();  // development mode, fast hashes
  EXPECT_EQ(stop(), 0);
  EXPECT_THROW(start({{"LUMORA_DEV_MODE", "0"}, {"LUMORA_PWHASH", "fast"}}), std::runtime_error);
  EXPECT_NE(log().find("LUMORA_PWHASH=fast 仅可用于开发模式"), std::string::npos);

  // Starts on the database left by the first run, so the accounts still carry their fast hashes.
  start({{"LUMORA_DEV_MODE", "0"}, {"LUMORA_PWHASH", "interactive"}});
  auto hash = [&] {
    return database().column("SELECT password_hash FROM users WHERE phone = '" + kCustomerPhone +
                             "'")[0];
  };
  std::string weak = hash();
  EXPECT_NE(weak.find("$m=8,"), std::string::npos) << weak;
  // Signing in is when the server has the plain password at hand, so the stored hash is replaced
  // here and not at start.
  ASSERT_FALSE(api().login(kCustomerPhone, "user").empty());
  std::string strong = hash();
  EXPECT_NE(strong.find("$m=65536,"), std::string::npos) << strong;
  // The password itself did not change.
  EXPECT_FALSE(api().login(kCustomerPhone, "user").empty());
  // An identical string shows that a hash already at the wanted strength is not written again.
  EXPECT_EQ(hash(), strong);
}

}  // namespace
}  // namespace lumora::test
