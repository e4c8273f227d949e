// The demo customer's demonstration-platform accounts: two short-video platforms and a job
// platform.
#include "areas/social/seed.hpp"

#include "core/query.hpp"

namespace lumora::platform::social {

// Inserts three new rows on each run: it does not look for earlier ones and the table would accept
// duplicates, so it should run once per database. The first failed insert ends the loop with its
// error.
Result<void> seed_demo(Connection& db, const DemoUsers& u) {
  struct Demo {
    const char* platform;
    const char* name;
    const char* uid;
  };
  for (const Demo& d : {Demo{"douyin", "抖音演示号0831", "demo-seed-douyin"},
                        Demo{"xiaohongshu", "小红书演示号2468", "demo-seed-xhs"},
                        Demo{"bosszhipin", "BOSS直聘演示号1357", "demo-seed-boss"}}) {
    // Dated relative to u.now: bound five days ago and last synced an hour ago, which is also the
    // update time.
    auto id = sql::insert(db,
                          "INSERT INTO social_accounts (user_id, platform, connector, account_name,"
                          " account_uid, status, last_sync_at, created_at, updated_at)"
                          " VALUES (?, ?, 'demo', ?, ?, 'active', ?, ?, ?)",
                          u.customer, d.platform, d.name, d.uid, u.now - 3600, u.now - 5 * 86400,
                          u.now - 3600);
    if (!id) return fail(id.error());
  }
  return {};
}

}  // namespace lumora::platform::social
