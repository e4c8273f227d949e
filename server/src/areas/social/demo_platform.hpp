// The local demonstration platform ("演示平台"): a platform that lives inside this server, so
// that authorisation, posting, searching and lead collection work end to end on machines that
// cannot reach a real one.
//
// Authorisation: the QR code holds /sandbox/authorize/<reference> on this server; opening it
// (a phone on the network, another tab) confirms with a generated account name, and
// /sandbox/authorize/<reference>/decline declines. Posting answers by the target address: one
// containing "refused" is refused, "limited" is limited, "deleted" is deleted; every other post
// is shown on /sandbox/feed.
//
// Job platforms: searches draw from a pool of generated people (demo_talent.hpp) in which a new
// profile appears every ten minutes; a message is kept, and two candidates in three answer it
// one to five hours later. Each profile has a page of its own, /sandbox/candidates/<reference>.
#pragma once

#include "areas/social/connector.hpp"

namespace lumora::platform {
class Router;
}

namespace lumora::platform::social {

inline constexpr std::string_view kDemoConnectorName = "演示平台";

class DemoPlatform final : public Connector {
 public:
  std::string_view id() const override { return "demo"; }
  std::string_view name() const override { return kDemoConnectorName; }
  Result<AuthorisationStart> start_authorisation(Connection& db, std::string_view platform,
                                                 std::string_view reference,
                                                 std::string_view origin,
                                                 std::int64_t now) override;
  Result<AuthorisationCheck> authorisation_state(Connection& db, std::string_view reference,
                                                 std::int64_t now) override;
  Result<void> cancel_authorisation(Connection& db, std::string_view reference) override;
  Result<bool> refresh_account(Connection& db, const AccountRef& account,
                               std::int64_t now) override;
  Result<PostResult> post_comment(Connection& db, const AccountRef& account,
                                  std::string_view target_url, std::string_view text,
                                  std::int64_t now) override;
  Result<std::vector<Candidate>> search_candidates(Connection& db, const AccountRef& account,
                                                   const CandidateQuery& query) override;
  Result<PostResult> message_candidate(Connection& db, const AccountRef& account,
                                       std::string_view candidate_reference, std::string_view text,
                                       std::int64_t now) override;
  Result<std::optional<CandidateReply>> candidate_reply(Connection& db, const AccountRef& account,
                                                        std::string_view candidate_reference,
                                                        std::int64_t now) override;
  Result<std::vector<LeadFound>> collect_leads(Connection& db, std::string_view channel, int count,
                                               std::int64_t serial) override;
};

// How long a demonstration QR code stays valid.
inline constexpr std::int64_t kDemoQrLifetimeSeconds = 300;

// The platform's own pages: the addresses its QR codes hold, and the public comment feed.
void register_sandbox_routes(Router& router);

}  // namespace lumora::platform::social
