// Sign-in, sessions, password changes, locks and reset codes over HTTP.
#include <future>
#include <regex>
#include <thread>

#include "fixture.hpp"

namespace lumora::test {
namespace {

// Fixture for the account tests. They act through HTTP with api() and then use database() to look
// at stored rows, or to change them where waiting would be too slow, as with expiry times. Tests
// that need other settings call start() with environment values. latest_code() closes the loop for
// password resets: a code is requested over HTTP, read back from the outbox and sent in again.
class AuthTest : public PlatformTest {
 protected:
  // The newest code the development outbox holds for a phone.
  std::string latest_code(const std::string& phone) {
    Answer a = api().get("/api/dev/outbox?phone=" + phone);
    EXPECT_EQ(a.status, 200) << a.raw;
    // An empty string means that no code was found, so a caller should check the length before
    // using the result.
    if (!a.body["data"].is_array() || a.body["data"].empty()) return {};
    std::string text = a.body["data"].back()["text"];
    std::smatch m;
    // Takes the first run of six digits in the message, so "code 123456, valid 10 minutes" gives
    // "123456". A longer number placed earlier in the text would be cut to its first six digits.
    if (!std::regex_search(text, m, std::regex("(\\d{6})"))) return {};
    return m[1];
  }
};

TEST_F(AuthTest, EachRoleSignsInWithItsAccountType) {
  struct Case {
    std::string phone, login_type, role;
  };
  // The account type sent at sign-in and the role that comes back are separate vocabularies: a
  // customer signs in as "user" but has the role "customer".
  for (const Case& c : std::vector<Case>{{kAdminPhone, "admin", "admin"},
                                         {kAgentPhone, "agent", "agent"},
                                         {kCustomerPhone, "user", "customer"}}) {
    SCOPED_TRACE(c.phone);
    Answer a = api().post(
        "/api/auth/login",
        {{"phone", c.phone}, {"password", demo_password_of(c.phone)}, {"loginType", c.login_type}});
    ASSERT_EQ(a.status, 200) << a.raw;
    EXPECT_EQ(a.body["success"], true);
    std::string token = a.body["data"]["token"];
    // regex_match must cover the whole string, so the token has to be exactly 64 lowercase hex
    // digits, with nothing before or after.
    EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{64}"))) << token;
    EXPECT_EQ(a.body["data"]["user"]["role"], c.role);
    EXPECT_FALSE(a.body["data"]["user"].contains("password_hash"));

    // Using the token on a second request shows that the session was stored, and that it belongs
    // to the account that signed in.
    Answer me = api().get("/api/auth/me", token);
    ASSERT_EQ(me.status, 200) << me.raw;
    EXPECT_EQ(me.body["data"]["phone"], c.phone);
    EXPECT_EQ(me.body["data"]["role"], c.role);
  }
}

// Bodies are kept as raw text because some cases are not valid JSON and could not be built from a
// json object. The statuses separate two kinds of refusal: 400 for a request that is malformed or
// names the wrong account type, 401 for credentials that do not match.
TEST_F(AuthTest, RefusedSignInsAnswerWithTheEnvelope) {
  const auto accounts = database().column("SELECT COUNT(*) FROM users");
  struct Case {
    std::string name;
    std::string body;
    int status;
    std::string message;
  };
  auto login = [](const std::string& phone, const std::string& password, const std::string& type) {
    return json{{"phone", phone}, {"password", password}, {"loginType", type}}.dump();
  };
  // The first two cases send the account's right password, so the account type is the sole reason
  // for the refusal. A wrong password and an unknown phone expect the same message, which keeps
  // the reply from telling whether a phone has an account. The SQL cases expect that message too,
  // since their text is just another unknown phone.
  const std::vector<Case> cases = {
      {"customer as administrator", login(kCustomerPhone, kDemoPassword, "admin"), 400,
       "账号类型不匹配"},
      {"administrator as customer", login(kAdminPhone, kAdminPassword, "user"), 400,
       "账号类型不匹配"},
      {"unknown account type", login(kAdminPhone, kDemoPassword, "root"), 400, "账号类型无效"},
      {"wrong password", login(kAgentPhone, "not-the-password", "agent"), 401, "手机号或密码错误"},
      {"unknown phone", login("13999999999", kDemoPassword, "user"), 401, "手机号或密码错误"},
      {"phone holding SQL", login("' OR '1'='1", kDemoPassword, "admin"), 401, "手机号或密码错误"},
      {"phone closing the query", login("13800000001' --", "x", "admin"), 401, "手机号或密码错误"},
      {"missing password", R"({"phone":"13800000001","loginType":"admin"})", 400, "password"},
      {"password as number", R"({"phone":"13800000001","password":123456,"loginType":"admin"})",
       400, "password"},
      {"malformed JSON", R"({"phone":"13800000001",)", 400, "JSON"},
      {"JSON that is not an object", R"(["13800000001"])", 400, "JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_error(api().post_raw("/api/auth/login", c.body), c.status, c.message);
  }
  // The SQL text did not change anything either.
  EXPECT_EQ(database().column("SELECT COUNT(*) FROM users"), accounts);
}

// Signs in once so that there is a session row to inspect, then reads the stored columns directly,
// because the API does not show them.
TEST_F(AuthTest, SecretsAreStoredOnlyAsHashes) {
  std::string token = api().login(kCustomerPhone, "user");
  Database db = database();
  // Demo accounts opened without a password hold an unusable mark instead of a hash.
  for (const std::string& hash :
       db.column("SELECT password_hash FROM users WHERE password_hash <> '!'")) {
    // rfind with position 0 can match at the start alone, which makes this a prefix test: the
    // stored value must begin with the Argon2id marker.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find(kDemoPassword), std::string::npos);
  }
  auto stored = db.column("SELECT token_hash FROM sessions");
  ASSERT_EQ(stored.size(), 1u);
  // A token is itself 64 characters long, so the length check below would also pass for a token
  // stored as it is. This comparison is what rules that out.
  EXPECT_NE(stored[0], token);
  EXPECT_EQ(stored[0].size(), 64u);
}

// Two sessions of one account are opened, so that ending the first can be told apart from ending
// both.
TEST_F(AuthTest, SignedOutExpiredAndForgedTokensAreRefused) {
  std::string first = api().login(kCustomerPhone, "user");
  std::string second = api().login(kCustomerPhone, "user");
  ASSERT_NE(first, second);

  ASSERT_EQ(api().post("/api/auth/logout", json::object(), first).status, 200);
  expect_error(api().get("/api/auth/me", first), 401);
  EXPECT_EQ(api().get("/api/auth/me", second).status, 200);

  // Moves the expiry one second into the past instead of waiting for it. The row still exists,
  // which is why the reply can say that the sign-in expired.
  database().exec("UPDATE sessions SET expires_at = strftime('%s','now') - 1");
  expect_error(api().get("/api/auth/me", second), 401, "登录已过期");

  expect_error(api().get("/api/auth/me"), 401, "未登录");
  // 64 times 'a' has the shape of a real token, so it is the missing session, not the format, that
  // must lead to the 401.
  expect_error(api().get("/api/auth/me", std::string(64, 'a')), 401);
}

// The two refused attempts come before the successful one and must leave the second session alive;
// the change that succeeds then ends it. Both the account and the auth path for changing a
// password are used.
TEST_F(AuthTest, PasswordChangeEndsOtherSessionsAndKeepsTheCurrentOne) {
  std::string current = api().login(kAgentPhone, "agent");
  std::string other = api().login(kAgentPhone, "agent");

  // A wrong old password is a 400: the client must not treat it as an ended session.
  expect_error(api().put("/api/account/password",
                         {{"oldPassword", "wrong-one"}, {"newPassword", "Another#2027"}}, current),
               400, "原密码错误");
  // Here the old password is right, so the refusal comes from the new one: "12345" has five
  // characters and the minimum is six.
  expect_error(api().put("/api/auth/password",
                         {{"oldPassword", kDemoPassword}, {"newPassword", "12345"}}, current),
               400, "密码至少6位");
  // Refused changes must not sign anyone out, so the other session is checked before the valid
  // change is sent.
  EXPECT_EQ(api().get("/api/auth/me", other).status, 200);

  Answer changed =
      api().put("/api/account/password",
                {{"oldPassword", kDemoPassword}, {"newPassword", "Another#2027"}}, current);
  ASSERT_EQ(changed.status, 200) << changed.raw;
  EXPECT_EQ(api().get("/api/auth/me", current).status, 200);
  expect_error(api().get("/api/auth/me", other), 401);
  // The old password must stop working as well; otherwise the change would have ended sessions
  // without replacing the credential.
  expect_error(
      api().post("/api/auth/login",
                 {{"phone", kAgentPhone}, {"password", kDemoPassword}, {"loginType", "agent"}}),
      401);
  EXPECT_FALSE(api().login(kAgentPhone, "agent", "Another#2027").empty());
}

// The request also carries a phone and a role. They are ignored, not refused: the status is 200
// and both fields keep their values, so a customer cannot become an administrator this way.
TEST_F(AuthTest, ProfileUpdateKeepsPhoneAndRole) {
  std::string token = api().login(kCustomerPhone, "user");
  Answer a = api().put(
      "/api/auth/me",
      {{"name", "新名字"}, {"email", "a@example.com"}, {"phone", "13911111111"}, {"role", "admin"}},
      token);
  ASSERT_EQ(a.status, 200) << a.raw;
  EXPECT_EQ(a.body["data"]["name"], "新名字");
  EXPECT_EQ(a.body["data"]["phone"], kCustomerPhone);
  EXPECT_EQ(a.body["data"]["role"], "customer");
  expect_error(api().put("/api/auth/me", {{"email", "not an email"}}, token), 400, "邮箱");
  // A number where text is expected must give a 400 that names the field.
  expect_error(api().put("/api/auth/me", {{"name", 42}}, token), 400, "name");
}

// The failed attempt is made before the successful one, and this order fixes the positions checked
// below: index 0 is the success and index 1 the failure.
TEST_F(AuthTest, SignInLogRecordsSuccessesAndFailures) {
  expect_error(
      api().post("/api/auth/login",
                 {{"phone", kCustomerPhone}, {"password", "guess"}, {"loginType", "user"}}),
      401);
  std::string token = api().login(kCustomerPhone, "user");
  Answer all = api().get("/api/auth/login-logs", token);
  ASSERT_EQ(all.status, 200) << all.raw;
  // Newest first, above the demo customer's six seeded entries (one of them failed).
  ASSERT_EQ(all.body["data"]["logs"].size(), 8u) << all.raw;
  EXPECT_EQ(all.body["data"]["logs"][0]["status"], "success");
  EXPECT_EQ(all.body["data"]["logs"][1]["status"], "failed");
  EXPECT_EQ(all.body["data"]["logs"][1]["location"], "本地");
  // One failure from this test and one among the seeded entries make two.
  EXPECT_EQ(api().get("/api/auth/login-logs?status=failed", token).body["data"]["logs"].size(), 2u);
  // A customer who passes a userId gets 403, not a silently narrowed result.
  expect_error(api().get("/api/auth/login-logs?userId=1", token), 403);
}

// The five wrong guesses are still answered with 401; the lock shows from the sixth attempt on.
TEST_F(AuthTest, RepeatedWrongPasswordsLockThePhone) {
  for (int i = 0; i < 5; ++i) {
    expect_error(
        api().post("/api/auth/login",
                   {{"phone", kCustomerPhone}, {"password", "guess"}, {"loginType", "user"}}),
        401);
  }
  // Even the right password is refused while locked; other phones are not affected.
  expect_error(
      api().post("/api/auth/login",
                 {{"phone", kCustomerPhone}, {"password", kDemoPassword}, {"loginType", "user"}}),
      429, "登录失败次数过多");
  EXPECT_FALSE(api().login(kAgentPhone, "agent").empty());
}

// Racing guesses: each is counted before its password is checked, so no more than the
// allowance is ever judged.
TEST_F(AuthTest, ParallelWrongPasswordsAreJudgedAtMostFiveTimes) {
  // Counts the log rows that record a wrong password for this phone. Attempts turned away by the
  // lock must not appear here, which makes the count a measure of how many passwords were checked.
  const std::string judged =
      "SELECT COUNT(*) FROM login_logs WHERE fail_reason = '密码错误' AND user_id = "
      "(SELECT id FROM users WHERE phone = '" +
      kCustomerPhone + "')";
  // The seeded log may already hold such rows, so the test compares the growth from this baseline
  // and not the total.
  const int before = std::stoi(database().column(judged)[0]);
  std::vector<std::future<Answer>> guesses;
  for (int i = 0; i < 30; ++i) {
    // std::launch::async forces a thread for each guess. With the default policy the calls could
    // be deferred and run one after another inside get(), and nothing would race.
    guesses.push_back(std::async(std::launch::async, [this, i] {
      // Each thread builds its own client, so the requests do not wait for one another on a shared
      // connection.
      Api own(server());
      return own.post("/api/auth/login", {{"phone", kCustomerPhone},
                                          {"password", "guess-" + std::to_string(i)},
                                          {"loginType", "user"}});
    }));
  }
  int wrong = 0, locked = 0;
  for (auto& g : guesses) {
    // get() waits for the reply and rethrows an exception from the thread, so the counts below are
    // taken after the guesses have finished.
    Answer a = g.get();
    std::string message = a.body.value("message", "");
    if (a.status == 401 && message.find("手机号或密码错误") != std::string::npos) ++wrong;
    if (a.status == 429 && message.find("登录失败次数过多") != std::string::npos) ++locked;
  }
  // This is an upper bound because the test fixes the allowance and not the exact split.
  EXPECT_LE(wrong, 5);
  // No guess may end in another way, such as a server error. If 5 were judged wrong, the other 25
  // must have been refused by the lock.
  EXPECT_EQ(wrong + locked, 30);
  // The sign-in log holds one entry per password that was really checked.
  EXPECT_EQ(std::stoi(database().column(judged)[0]) - before, wrong);
}

// A stranger's guesses lock the phone for the stranger's address, not for its holder.
TEST_F(AuthTest, AWrongPasswordLockHoldsOnlyWhereTheGuessesCameFrom) {
  // The sender's address matters here, so requests go through post_from, which is given the
  // address to send from. Several 127.x.x.x addresses let one machine act as different clients.
  const int port = server().port();
  auto sign_in = [&](const std::string& from, const std::string& password) {
    return post_from(port, from, "/api/auth/login",
                     {{"phone", kAdminPhone}, {"password", password}, {"loginType", "admin"}});
  };
  for (int i = 0; i < 5; ++i) expect_error(sign_in("127.0.0.2", "guess"), 401, "手机号或密码错误");
  struct Case {
    std::string from;
    int status;
  };
  // The right password is sent from three addresses. The one that made the guesses is still
  // locked, while an unused address and the usual one get in, so the lock depends on the address
  // as well as the phone.
  for (const Case& c : {Case{"127.0.0.2", 429}, Case{"127.0.0.3", 200}, Case{"127.0.0.1", 200}}) {
    Answer a = sign_in(c.from, kAdminPassword);
    EXPECT_EQ(a.status, c.status) << c.from << " " << a.raw;
    if (c.status == 429) expect_error(a, 429, "登录失败次数过多");
  }
}

// Follows one code through a wrong guess, a successful reset and a second use. A session opened
// beforehand shows what the reset does to existing sign-ins.
TEST_F(AuthTest, ResetCodeWorksOnceAndEndsEverySession) {
  std::string before = api().login(kCustomerPhone, "user");
  ASSERT_EQ(api().post("/api/auth/send-reset-code", {{"phone", kCustomerPhone}}).status, 200);
  std::string code = latest_code(kCustomerPhone);
  ASSERT_EQ(code.size(), 6u);
  // Picks a code that is certain to differ from the real one: "000000" normally, or "000001" if
  // the real code happens to be "000000".
  std::string wrong = code == "000000" ? "000001" : "000000";

  // One wrong guess is refused but does not use up the real code, which must still work in the
  // next request.
  expect_error(
      api().post("/api/auth/reset-password",
                 {{"phone", kCustomerPhone}, {"code", wrong}, {"newPassword", "Reset#2027"}}),
      400, "验证码错误或已过期");
  Answer ok =
      api().post("/api/auth/reset-password",
                 {{"phone", kCustomerPhone}, {"code", code}, {"newPassword", "Reset#2027"}});
  ASSERT_EQ(ok.status, 200) << ok.raw;
  // The same code with another new password must fail. The sign-in further down then confirms that
  // the first reset's password is the one in force.
  expect_error(
      api().post("/api/auth/reset-password",
                 {{"phone", kCustomerPhone}, {"code", code}, {"newPassword", "Again#2028"}}),
      400, "验证码错误或已过期");

  expect_error(api().get("/api/auth/me", before), 401);
  EXPECT_FALSE(api().login(kCustomerPhone, "user", "Reset#2027").empty());
  // Searching for the code as it was sent must find no row, which shows that the column does not
  // hold it in plain form.
  EXPECT_TRUE(database()
                  .column("SELECT code_hash FROM reset_codes WHERE code_hash = '" + code + "'")
                  .empty());
}

// Covers two ways in which a correct code stops working: its time runs out, or too many wrong
// codes were tried first.
TEST_F(AuthTest, ExpiredAndOverguessedCodesAreRefused) {
  // The interval of 0 lets the test ask for a second code for the same phone at once; under the
  // default interval that request would get 429.
  start({{"LUMORA_RESET_CODE_INTERVAL_SECONDS", "0"}});
  ASSERT_EQ(api().post("/api/auth/send-reset-code", {{"phone", kCustomerPhone}}).status, 200);
  std::string code = latest_code(kCustomerPhone);
  database().exec("UPDATE reset_codes SET expires_at = strftime('%s','now') - 1");
  expect_error(
      api().post("/api/auth/reset-password",
                 {{"phone", kCustomerPhone}, {"code", code}, {"newPassword", "Reset#2027"}}),
      400, "验证码错误或已过期");

  // The expiry change above touched just the rows that existed then, so this new code starts with
  // its full lifetime.
  ASSERT_EQ(api().post("/api/auth/send-reset-code", {{"phone", kCustomerPhone}}).status, 200);
  code = latest_code(kCustomerPhone);
  std::string wrong = code == "000000" ? "000001" : "000000";
  // Five wrong codes use up the allowance. The right code sent afterwards is refused with the same
  // message as a wrong one.
  for (int i = 0; i < 5; ++i) {
    expect_error(
        api().post("/api/auth/reset-password",
                   {{"phone", kCustomerPhone}, {"code", wrong}, {"newPassword", "Reset#2027"}}),
        400);
  }
  expect_error(
      api().post("/api/auth/reset-password",
                 {{"phone", kCustomerPhone}, {"code", code}, {"newPassword", "Reset#2027"}}),
      400, "验证码错误或已过期");
}

// A phone without an account gets the same status and message as one with an account, so the reply
// does not tell whether it is registered.
TEST_F(AuthTest, ResetCodeRequestsRevealNothingAndAreThrottled) {
  Answer unknown = api().post("/api/auth/send-reset-code", {{"phone", "13912345678"}});
  Answer known = api().post("/api/auth/send-reset-code", {{"phone", kCustomerPhone}});
  ASSERT_EQ(unknown.status, 200) << unknown.raw;
  ASSERT_EQ(known.status, 200) << known.raw;
  EXPECT_EQ(unknown.body["message"], known.body["message"]);
  // The difference shows in the outbox alone: no message was produced for the unknown phone.
  EXPECT_TRUE(api().get("/api/dev/outbox?phone=13912345678").body["data"].empty());

  // This is the second request for the same phone within the interval, so it is throttled.
  expect_error(api().post("/api/auth/send-reset-code", {{"phone", kCustomerPhone}}), 429);
  expect_error(api().post("/api/auth/send-reset-code", {{"phone", "12345"}}), 400, "手机号");
}

// With development mode off, asking for a code still succeeds, but the outbox path answers 404 as
// if it did not exist.
TEST_F(AuthTest, OutboxIsOffUnlessEnabled) {
  start({{"LUMORA_DEV_MODE", "0"}, {"LUMORA_PWHASH", "interactive"}});
  ASSERT_EQ(api().post("/api/auth/send-reset-code", {{"phone", kCustomerPhone}}).status, 200);
  expect_error(api().get("/api/dev/outbox?phone=" + kCustomerPhone), 404);
}

// Changes a profile field and the password and creates a ticket, then stops and starts the
// platform and looks for each of them again. The account count is taken first, so that a second
// seeding would show as a difference.
TEST_F(AuthTest, RestartKeepsAccountsAndData) {
  const auto accounts = database().column("SELECT COUNT(*) FROM users");
  std::string token = api().login(kCustomerPhone, "user");
  ASSERT_EQ(api().put("/api/auth/me", {{"company", "重启测试公司"}}, token).status, 200);
  ASSERT_EQ(api()
                .put("/api/auth/password",
                     {{"oldPassword", kDemoPassword}, {"newPassword", "Kept#2027"}}, token)
                .status,
            200);
  Answer created = api().post(
      "/api/tickets", {{"title", "重启后还在吗"}, {"content", "检查持久化"}, {"category", "other"}},
      token);
  ASSERT_EQ(created.status, 201) << created.raw;
  // An exit status of 0 shows that the platform shut down in order and did not crash.
  EXPECT_EQ(stop(), 0);

  // A different demo password must not reseed or reset anything.
  start({{"LUMORA_DEMO_PASSWORD", "Changed@2099"}});
  // The token was issued before the restart, so this line also shows that sessions survive it.
  EXPECT_EQ(api().get("/api/auth/me", token).body["data"]["company"], "重启测试公司");
  Answer detail =
      api().get("/api/tickets/" + std::to_string(created.body["data"]["id"].get<int>()), token);
  EXPECT_EQ(detail.status, 200) << detail.raw;
  // The password chosen before the restart must still work, although the platform was started with
  // another demo password.
  EXPECT_FALSE(api().login(kCustomerPhone, "user", "Kept#2027").empty());
  EXPECT_EQ(database().column("SELECT COUNT(*) FROM users"), accounts);
}

// The reset page learns from the platform where codes go; the sign-out is logged.
TEST_F(AuthTest, ResetDeliveryIsThePlatformsSettingAndSignOutIsLogged) {
  // Asked without a token, since someone who has forgotten the password cannot sign in first.
  Answer told = api().get("/api/auth/reset-delivery");
  ASSERT_EQ(told.status, 200) << told.raw;
  EXPECT_EQ(told.body["data"]["sms"], false);
  EXPECT_NE(told.body["data"]["notice"].get<std::string>().find("未接入短信网关"),
            std::string::npos);
  Answer sent = api().post("/api/auth/send-reset-code", {{"phone", kCustomerPhone}});
  EXPECT_EQ(sent.body["message"], "验证码已生成") << sent.raw;

  stop();
  // After a restart with a notice of its own, the platform must return that text unchanged.
  start({{"LUMORA_RESET_CODE_NOTICE", "验证码由客服专线 400-000-0000 告知"}});
  EXPECT_EQ(api().get("/api/auth/reset-delivery").body["data"]["notice"],
            "验证码由客服专线 400-000-0000 告知");

  std::string token = api().login(kAgentPhone, "agent");
  ASSERT_EQ(api().post("/api/auth/logout", json::object(), token).status, 200);
  expect_error(api().get("/api/auth/me", token), 401);
  std::string admin = api().login(kAdminPhone, "admin");
  Answer log = api().get("/api/admin/logs?page=1&pageSize=20&action=登出", admin);
  ASSERT_EQ(log.status, 200) << log.raw;
  // The page may hold sign-outs of other accounts, so the loop looks for one entry with this phone
  // and does not rely on a position.
  bool found = false;
  for (const json& e : log.body["data"]["data"]) {
    found = found || e["target"] == "账号 " + kAgentPhone;
  }
  EXPECT_TRUE(found) << log.raw;
}

// The shell reminds an account to change a password someone else gave it.
TEST_F(AuthTest, ThePasswordIsInitialUntilItsHolderChoosesOne) {
  // Reads the flag from a fresh request, so the value comes from the server's present state and
  // not from the earlier sign-in reply.
  auto flag = [&](const std::string& token) {
    Answer me = api().get("/api/auth/me", token);
    EXPECT_EQ(me.status, 200) << me.raw;
    return me.body["data"]["passwordIsInitial"];
  };
  Answer signed_in =
      api().post("/api/auth/login",
                 {{"phone", kCustomerPhone}, {"password", kDemoPassword}, {"loginType", "user"}});
  ASSERT_EQ(signed_in.status, 200) << signed_in.raw;
  // The sign-in reply carries the flag too, so a client knows it without a further request.
  EXPECT_EQ(signed_in.body["data"]["user"]["passwordIsInitial"], true);
  std::string customer = signed_in.body["data"]["token"];
  EXPECT_EQ(flag(customer), true);

  ASSERT_EQ(api()
                .put("/api/auth/password",
                     {{"oldPassword", kDemoPassword}, {"newPassword", "Mine@2027"}}, customer)
                .status,
            200);
  EXPECT_EQ(flag(customer), false);
  // A new session must see the same value, because the flag belongs to the account and not to the
  // session that changed the password.
  EXPECT_EQ(flag(api().login(kCustomerPhone, "user", "Mine@2027")), false);

  // A reset by the agent hands out the initial password again.
  std::string agent = api().login(kAgentPhone, "agent");
  // The agent's path needs the account's id, which is looked up by phone so that the test does not
  // depend on the seeding order.
  std::string id =
      database().column("SELECT id FROM users WHERE phone = '" + kCustomerPhone + "'")[0];
  ASSERT_EQ(
      api().post("/api/agent/customers/" + id + "/reset-password", json::object(), agent).status,
      200);
  // The sign-in works without the customer's own password being given, so the reset replaced it,
  // and the flag is true again.
  EXPECT_EQ(flag(api().login(kCustomerPhone, "user")), true);
}

}  // namespace
}  // namespace lumora::test
