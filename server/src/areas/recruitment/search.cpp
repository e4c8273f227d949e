// Running a search configuration, greeting candidates and sweeping for their answers.
#include "areas/recruitment/search.hpp"

#include <spdlog/spdlog.h>

#include "areas/recruitment/match.hpp"
#include "areas/social/platforms.hpp"
#include "areas/social/store.hpp"

namespace lumora::platform::recruitment {
namespace {

// Turns a search configuration into scored pool entries, messages candidates and later collects
// their answers. A run picks the authorised accounts, queries each platform's connector, scores
// and stores the people found, then contacts waiting matches if the configuration asks for it. The
// sweep uses the account recorded at contact time to look for a reply, and expires the silent ones
// afterwards. Ordinary refusals come back as outcomes with a text for the user, while failures
// come back as errors. The claimed variants wrap this work in a lease shared through the database.
constexpr std::array<std::string_view, 2> kJobPlatforms{"bosszhipin", "zhilian"};

// Also names platforms that have no connector here, so a refusal can tell the user which one was
// chosen. Other codes fall through to the social area's names.
std::string_view config_platform_name(std::string_view platform) {
  if (platform == "boss") return "BOSS直聘";
  if (platform == "51job") return "前程无忧";
  if (platform == "liepin") return "猎聘";
  if (platform == "lagou") return "拉勾";
  if (platform == "manual") return "手动录入";
  return social::platform_name(platform);
}

std::string missing_account_text(std::string_view platform) {
  return "尚未授权" + std::string(social::platform_name(platform)) +
         "账号，请先在「平台授权」中扫码授权";
}

// The customer's newest active account on the platform.
Result<std::optional<social::Account>> authorised_account(Connection& db, std::int64_t user,
                                                          std::string_view platform) {
  // The first active account in the list wins, so getting the newest one depends on the order
  // list_accounts returns.
  auto accounts = social::list_accounts(db, user, std::string(platform));
  if (!accounts) return fail(accounts.error());
  for (auto& account : *accounts) {
    if (account.status == "active") return std::optional<social::Account>(std::move(account));
  }
  return std::optional<social::Account>();
}

// Bounds the configuration leaves unset are not assigned, so the query keeps its own defaults for
// them.
social::CandidateQuery query_of(const SearchConfig& c, std::int64_t now) {
  social::CandidateQuery q;
  q.keywords = c.keywords;
  q.location = c.location;
  q.education = c.education;
  if (c.experience_min) q.experience_min = static_cast<int>(*c.experience_min);
  if (c.experience_max) q.experience_max = static_cast<int>(*c.experience_max);
  if (c.salary_min) q.salary_min = static_cast<int>(*c.salary_min);
  q.skills = c.skills;
  q.limit = kSearchLimit;
  q.now = now;
  return q;
}

// The minimum salary is not carried over: it goes into the platform query but not into the asks
// used for scoring.
ConfigAsks asks_of(const SearchConfig& c) {
  ConfigAsks a;
  a.keywords = c.keywords;
  a.skills = c.skills;
  a.education = c.education;
  if (c.experience_min) a.experience_min = static_cast<int>(*c.experience_min);
  if (c.experience_max) a.experience_max = static_cast<int>(*c.experience_max);
  a.location = c.location;
  return a;
}

// Falls back step by step: the configuration's template, then a greeting with the job's title,
// then one that speaks of a job in general. A deleted configuration, an empty template or a
// deleted job just leads to the next step.
Result<std::string> greeting(Connection& db, const PoolEntry& c) {
  if (c.config_id) {
    auto config = load_config(db, c.user_id, *c.config_id);
    if (!config) return fail(config.error());
    if (*config && !(*config)->contact_template.empty()) return (*config)->contact_template;
  }
  std::string job = "一个岗位";
  if (c.post_id) {
    auto found = load_job(db, c.user_id, *c.post_id);
    if (!found) return fail(found.error());
    if (*found) job = "「" + (**found)["title"].get<std::string>() + "」岗位";
  }
  return "您好，" + c.name + "，我们正在招聘" + job + "，看了您的经历觉得非常匹配，方便聊聊吗？";
}

}  // namespace

// The returned views point at string literals, so they stay valid after the argument is gone.
std::optional<std::string_view> job_platform(std::string_view platform) {
  if (platform == "boss" || platform == "bosszhipin") return "bosszhipin";
  if (platform == "zhilian") return "zhilian";
  return std::nullopt;
}

Result<RunOutcome> run_search(Connection& db, const SearchConfig& config, std::int64_t now) {
  RunOutcome out;
  // The platforms to search, each with the account that searches it.
  std::vector<social::Account> accounts;
  if (config.platform.empty()) {
    // With no platform chosen, one without an active account is passed over; the run is refused
    // only when none of them has one.
    for (auto platform : kJobPlatforms) {
      auto account = authorised_account(db, config.user_id, platform);
      if (!account) return fail(account.error());
      if (*account) accounts.push_back(std::move(**account));
    }
    if (accounts.empty()) {
      out.refusal = "尚未授权招聘平台账号，请先在「平台授权」中扫码授权BOSS直聘或智联招聘";
      return out;
    }
  } else {
    auto platform = job_platform(config.platform);
    if (!platform) {
      out.refusal =
          std::string(config_platform_name(config.platform)) + "暂未接入，请选择BOSS直聘或智联招聘";
      return out;
    }
    auto account = authorised_account(db, config.user_id, *platform);
    if (!account) return fail(account.error());
    if (!*account) {
      out.refusal = missing_account_text(*platform);
      return out;
    }
    accounts.push_back(std::move(**account));
  }

  std::optional<JobAsks> job;
  // Without a linked job this stays empty, and the score is worked out with no job asks.
  if (config.post_id) {
    auto asks = job_asks(db, config.user_id, *config.post_id);
    if (!asks) return fail(asks.error());
    job = *asks;
  }
  const ConfigAsks asks = asks_of(config);
  const social::CandidateQuery query = query_of(config, now);
  for (const auto& account : accounts) {
    auto found =
        social::connector_for(account.platform).search_candidates(db, account.ref(), query);
    // An error here ends the run before mark_searched, so the configuration is not marked as
    // searched.
    if (!found) return fail(found.error());
    for (auto& person : *found) {
      FoundCandidate candidate;
      candidate.user_id = config.user_id;
      candidate.config_id = config.id;
      candidate.post_id = config.post_id;
      candidate.platform = account.platform;
      // Scoring has to come before the person is moved into the candidate below. A score equal to
      // kMatchedScore already counts as matched.
      candidate.score = match_score(person, job, asks);
      candidate.status = candidate.score >= kMatchedScore ? "matched" : "screening";
      candidate.person = std::move(person);
      auto id = add_found(db, candidate, now);
      if (!id) return fail(id.error());
      // No id means the person is already in the pool, so repeated searches report newcomers only.
      if (!*id) continue;
      auto added = candidate_json(db, config.user_id, **id);
      if (!added) return fail(added.error());
      if (*added) out.added.push_back(std::move(**added));
    }
  }
  // Marked before any messaging, so an error while contacting candidates does not undo the record
  // of the search.
  if (auto marked = mark_searched(db, config.id, now); !marked) return fail(marked.error());

  if (config.auto_contact) {
    // Looked up by configuration rather than taken from the people just added, so matches left
    // uncontacted by earlier runs get their turn too.
    auto waiting = uncontacted_matches(db, config.id);
    if (!waiting) return fail(waiting.error());
    for (const auto& candidate : *waiting) {
      // An empty template makes contact_candidate compose the text. A refusal or undelivered
      // message is not counted and the loop goes on; only an error stops it.
      auto sent = contact_candidate(db, candidate, config.contact_template, now);
      if (!sent) return fail(sent.error());
      if (sent->sent) ++out.contacted;
    }
  }
  return out;
}

Result<std::optional<RunOutcome>> run_claimed_search(Connection& db, const lease::Runner& runner,
                                                     const SearchConfig& config, std::int64_t now,
                                                     std::optional<std::int64_t> period) {
  const lease::Unit unit{"recruit_search", config.id};
  // The scheduler passes its 30 minutes as 1800 seconds and claims a round; a manual run has no
  // period and needs only the lease to be free.
  if (period) {
    auto taken = lease::claim_round(db, unit, runner, now, *period);
    if (!taken) return fail(taken.error());
    if (!*taken) return std::optional<RunOutcome>();
  } else {
    auto claim = lease::claim_alone(db, unit, runner, now);
    if (!claim) return fail(claim.error());
    if (!claim->held) return std::optional<RunOutcome>();
  }
  auto run = run_search(db, config, now);
  // Released before the run's result is checked, so a failed search does not keep the
  // configuration locked. If both fail, the search's error is the one reported.
  auto released = lease::release(db, unit, runner, now);
  if (!run) return fail(run.error());
  if (!released) return fail(released.error());
  return std::optional<RunOutcome>(std::move(*run));
}

Result<ContactOutcome> contact_candidate(Connection& db, const PoolEntry& candidate,
                                         std::string text, std::int64_t now) {
  auto platform = job_platform(candidate.platform);
  // Candidates entered by hand get a different refusal from those on a platform without a
  // connector. Neither case changes the candidate's row.
  if (!platform) {
    if (candidate.platform.empty() || candidate.platform == "manual") {
      return ContactOutcome{false, "该候选人没有招聘平台来源，无法在线联系"};
    }
    return ContactOutcome{false, std::string(config_platform_name(candidate.platform)) +
                                     "暂未接入，无法在线联系该候选人"};
  }
  auto account = authorised_account(db, candidate.user_id, *platform);
  if (!account) return fail(account.error());
  if (!*account) return ContactOutcome{false, missing_account_text(*platform)};
  if (text.empty()) {
    auto made = greeting(db, candidate);
    if (!made) return fail(made.error());
    text = std::move(*made);
  }
  auto result = social::connector_for(*platform).message_candidate(db, (*account)->ref(),
                                                                   candidate.reference, text, now);
  if (!result) return fail(result.error());
  // A connector error has already returned above without a record. An answer other than Sent is
  // recorded as a failed contact and handed back as a normal outcome with the platform's message.
  if (result->outcome != social::PostOutcome::Sent) {
    if (auto failed = record_contact_failed(db, candidate.id, now); !failed) {
      return fail(failed.error());
    }
    return ContactOutcome{false, "沟通消息未送达：" + result->message};
  }
  // The account id is stored with the contact because the sweep must ask the same account for the
  // answer.
  if (auto done = record_contact(db, candidate.id, (*account)->id, now); !done) {
    return fail(done.error());
  }
  return ContactOutcome{true, "沟通消息已发送"};
}

Result<SweepOutcome> sweep_contacted(Connection& db, std::int64_t now,
                                     std::int64_t expire_seconds) {
  SweepOutcome out;
  // Answers first, so that one that came in time is not lost to the expiry below.
  auto waiting = awaiting_reply(db);
  if (!waiting) return fail(waiting.error());
  for (const auto& candidate : *waiting) {
    // Without the account that sent the message there is nobody to ask, so the candidate is only
    // subject to the expiry below.
    if (!candidate.contact_account_id) continue;
    auto account = social::load_account(db, candidate.user_id, *candidate.contact_account_id);
    if (!account) return fail(account.error());
    if (!*account) continue;
    auto reply = social::connector_for((*account)->platform)
                     .candidate_reply(db, (*account)->ref(), candidate.reference, now);
    if (!reply) {
      // One failed check must not hold up the other candidates, so it is logged and the loop moves
      // on, unlike a database error.
      spdlog::warn("candidate {} reply check failed: {}", candidate.id, reply.error());
      continue;
    }
    if (!*reply) continue;
    auto moved = record_reply(db, candidate.id, (*reply)->at, now);
    if (!moved) return fail(moved.error());
    if (*moved) ++out.replied;
  }
  // The cut-off is a point in time: with now at 1000000 and 172800 seconds allowed, contacts from
  // before 827200 expire.
  auto expired = expire_unanswered(db, now - expire_seconds, now);
  if (!expired) return fail(expired.error());
  out.expired = *expired;
  return out;
}

Result<std::optional<SweepOutcome>> claimed_sweep(Connection& db, const lease::Runner& runner,
                                                  std::int64_t now, std::int64_t expire_seconds) {
  // Sweeping twice changes nothing; one at a time keeps two runners off the same answers.
  const lease::Unit unit{"recruit_sweep", 0};
  auto claim = lease::claim_alone(db, unit, runner, now);
  if (!claim) return fail(claim.error());
  if (!claim->held) return std::optional<SweepOutcome>();
  auto swept = sweep_contacted(db, now, expire_seconds);
  // As with searches, the lease is given back before a sweep error is returned.
  auto released = lease::release(db, unit, runner, now);
  if (!swept) return fail(swept.error());
  if (!released) return fail(released.error());
  return std::optional<SweepOutcome>(*swept);
}

}  // namespace lumora::platform::recruitment
