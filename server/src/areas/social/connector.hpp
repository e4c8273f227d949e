// The seam to the outside platforms: one connector per platform does the logins, posting and
// searching there. Real connectors plug in here; the local demonstration platform serves every
// platform that has none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database.hpp"

namespace lumora::platform::social {

struct AuthorisationStart {
  std::string qr_payload;  // what the QR code holds (an address the platform's app opens)
  std::int64_t lifetime_seconds = 0;
};

enum class AuthorisationState { Waiting, Confirmed, Declined, Expired, Cancelled };

struct AuthorisationCheck {
  AuthorisationState state = AuthorisationState::Waiting;
  // Set once confirmed: the account that signed in.
  std::string account_name;
  std::string account_uid;
};

// The platform's answer to a post: shown, refused outright, accepted but not shown (limited),
// or removed at once.
enum class PostOutcome { Sent, Refused, Limited, Deleted };

struct PostResult {
  PostOutcome outcome = PostOutcome::Refused;
  std::string message;
};

struct AccountRef {
  std::int64_t id = 0;
  std::string platform;
  std::string account_name;
  std::string account_uid;
};

// A search on a job platform. Empty texts and absent numbers leave that criterion open.
struct CandidateQuery {
  std::string keywords;               // blank- or comma-separated; any of them
  std::string location;               // one or more cities ("北京、上海")
  std::string education;              // the least degree ("本科" also finds 硕士 and 博士)
  std::optional<int> experience_min;  // years
  std::optional<int> experience_max;
  std::optional<int> salary_min;  // expected monthly salary, thousands of yuan
  std::string skills;             // comma-separated; any of them
  int limit = 10;
  std::int64_t now = 0;  // newest profiles first as of this time
};

struct Candidate {
  std::string reference;
  std::string name;
  std::string title;  // the position the person holds or wants
  std::string education;
  std::string experience;
  std::optional<int> experience_years;
  std::optional<int> expected_salary;  // thousands of yuan a month
  std::string phone;
  std::string email;
  std::string location;
  std::string skills;
  std::string source_url;
  std::string resume;
  int match_score = 0;
};

// A candidate's answer to the messages sent to them.
struct CandidateReply {
  std::string text;
  std::int64_t at = 0;
};

// A person who showed interest on the platform (commented, messaged, followed).
struct LeadFound {
  std::string name;
  std::string phone;
  std::string email;
  std::string source;
  std::string notes;
};

class Connector {
 public:
  virtual ~Connector() = default;
  virtual std::string_view id() const = 0;
  virtual std::string_view name() const = 0;

  // `reference` names the attempt for later calls; `origin` is where phones reach this server.
  virtual Result<AuthorisationStart> start_authorisation(Connection& db, std::string_view platform,
                                                         std::string_view reference,
                                                         std::string_view origin,
                                                         std::int64_t now) = 0;
  virtual Result<AuthorisationCheck> authorisation_state(Connection& db, std::string_view reference,
                                                         std::int64_t now) = 0;
  virtual Result<void> cancel_authorisation(Connection& db, std::string_view reference) = 0;
  // Whether the account's sign-in still holds.
  virtual Result<bool> refresh_account(Connection& db, const AccountRef& account,
                                       std::int64_t now) = 0;
  virtual Result<PostResult> post_comment(Connection& db, const AccountRef& account,
                                          std::string_view target_url, std::string_view text,
                                          std::int64_t now) = 0;
  virtual Result<std::vector<Candidate>> search_candidates(Connection& db,
                                                           const AccountRef& account,
                                                           const CandidateQuery& query) = 0;
  virtual Result<PostResult> message_candidate(Connection& db, const AccountRef& account,
                                               std::string_view candidate_reference,
                                               std::string_view text, std::int64_t now) = 0;
  // The candidate's first answer to this account's messages, if it has come by `now`.
  virtual Result<std::optional<CandidateReply>> candidate_reply(
      Connection& db, const AccountRef& account, std::string_view candidate_reference,
      std::int64_t now) = 0;
  // Up to `count` new leads on `channel`; `serial` numbers them so that each call yields
  // different people.
  virtual Result<std::vector<LeadFound>> collect_leads(Connection& db, std::string_view channel,
                                                       int count, std::int64_t serial) = 0;
};

// The connector serving `platform`: the demonstration platform while no real one is set up.
Connector& connector_for(std::string_view platform);

}  // namespace lumora::platform::social
