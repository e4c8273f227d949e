// Leads and acquisition tasks: a running task collects leads through its channel's connector
// at a steady pace up to its target; every lead gets a score and a quality.
//
// Score rule (no AI provider configured or reachable): 30, plus 25 for a mobile phone, 15 for
// an e-mail address, 20 when the notes ask about price, cooperation, a demonstration or
// material, 10 for a lead from comments or private messages; at most 100. Quality from the
// score: 80 and above "高意向", 60 and above "中意向", else "低意向".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/http_api.hpp"
#include "core/lease.hpp"
#include "core/query.hpp"
#include "core/settings.hpp"

namespace lumora::platform::leads {

inline constexpr std::array<std::string_view, 5> kLeadStates{"new", "contacted", "qualified",
                                                             "converted", "invalid"};
inline constexpr std::array<std::string_view, 6> kChannels{"douyin",   "xiaohongshu", "wechat",
                                                           "kuaishou", "linkedin",    "other"};

struct NewLead {
  std::int64_t user_id = 0;
  std::optional<std::int64_t> task_id;
  std::string name, phone, email, source, channel, notes;
  std::string status = "new";
};

struct LeadScore {
  int score = 0;
  std::string quality;
};
LeadScore rule_score(const NewLead& lead);
std::string quality_of(int score);
// The AI's score when the user has a provider that answers with a number, else the rule's.
LeadScore score_lead(const Settings& settings, Connection& db, const NewLead& lead,
                     std::int64_t now);

Result<std::int64_t> insert_lead(Connection& db, const NewLead& lead, const LeadScore& score,
                                 std::int64_t now);

struct LeadFilter {
  std::optional<std::string> search;  // in name or phone
  std::optional<std::string> status;
};
Result<sql::PageOf<json>> lead_page(Connection& db, std::int64_t user_id, const LeadFilter& filter,
                                    const Page& page);
// The lead with its follow-ups.
Result<std::optional<json>> load_lead(Connection& db, std::int64_t user_id, std::int64_t id);

struct LeadChanges {
  std::optional<std::string> name, phone, email, status, notes;
};
Result<bool> update_lead(Connection& db, std::int64_t user_id, std::int64_t id,
                         const LeadChanges& changes, std::int64_t now);
Result<bool> delete_lead(Connection& db, std::int64_t user_id, std::int64_t id);
Result<std::optional<std::int64_t>> add_followup(Connection& db, std::int64_t user_id,
                                                 std::int64_t lead_id, const std::string& content,
                                                 const std::optional<std::string>& next_date,
                                                 std::int64_t now);

struct TaskFields {
  std::optional<std::string> title, channel;
  std::optional<std::int64_t> target_count;
};
Result<sql::PageOf<json>> task_page(Connection& db, std::int64_t user_id, const Page& page);
Result<std::optional<json>> load_acquisition_task(Connection& db, std::int64_t user_id,
                                                  std::int64_t id);
Result<std::int64_t> insert_acquisition_task(Connection& db, std::int64_t user_id,
                                             const std::string& title, const std::string& channel,
                                             std::int64_t target_count, std::int64_t now);
Result<bool> update_acquisition_task(Connection& db, std::int64_t user_id, std::int64_t id,
                                     const TaskFields& fields, std::int64_t now);
// `running` (collection starts counting from now) or `paused`; false when there is no such task.
Result<bool> set_task_state(Connection& db, std::int64_t user_id, std::int64_t id,
                            const std::string& status, std::int64_t now);
Result<bool> delete_acquisition_task(Connection& db, std::int64_t user_id, std::int64_t id);

// Collects what every running task is due by `now`, each task's step under its lease as
// `runner`; answers the number of new leads.
Result<std::int64_t> collect_due_leads(const Settings& settings, const lease::Runner& runner,
                                       Connection& db, std::int64_t now);

// Board figures for `week`, `month` or `quarter`.
Result<json> board(Connection& db, std::int64_t user_id, const std::string& period,
                   std::int64_t now);
// The workbench's lead counter: `total`, `weekNew`, `converted`, `trend` (% against the week
// before).
Result<json> workbench_figures(Connection& db, std::int64_t user_id, std::int64_t now);

}  // namespace lumora::platform::leads
