// Which feature switch guards a path, and the ledger's commission rounding.
#include "core/feature_gate.hpp"

#include <gtest/gtest.h>

#include "areas/ledger/store.hpp"

namespace lumora::platform {
namespace {

TEST(FeatureGate, PathsMapToTheirFeature) {
  struct Case {
    std::string path;
    std::optional<std::string_view> feature;
  };
  const Case cases[] = {
      {"/api/ai-enhanced/history", "factory"},
      {"/api/ai-enhanced/history/12", "factory"},
      {"/api/video-edit/compose", "factory"},
      {"/api/video-voice/synthesize", "factory"},
      {"/api/video-jobs/abc/cancel", "factory"},
      {"/api/recruitment/jobs", "recruit"},
      {"/api/social/accounts", "leads"},
      {"/api/comment-delivery/send", "leads"},
      {"/api/auto-comment/tasks/3/run", "leads"},
      {"/api/acquisition/leads", "leads"},
      {"/api/share/codes", "referral"},
      {"/api/referral/users", "referral"},
      {"/api/share", "referral"},
      // A longer name that only begins like a guarded prefix is another route.
      {"/api/shared/files", std::nullopt},
      {"/api/video-editor", std::nullopt},
      {"/api/ai-chat/chat", std::nullopt},
      {"/api/materials", std::nullopt},
      {"/api/agent/customers", std::nullopt},
      {"/recruitment/jobs", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(feature_for_path(c.path), c.feature) << c.path;
  }
}

TEST(Ledger, CommissionIsRoundedToTheCent) {
  struct Case {
    std::int64_t cents, bp, share;
  };
  const Case cases[] = {
      {298000, 1500, 44700},                 // 2980.00 at 15%
      {100000, 1500, 15000}, {10, 1500, 2},  // 1.5 cents rounds up
      {3, 1500, 0},                          // 0.45 cents rounds down
      {12345, 10000, 12345},                 // the whole fee
      {12345, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ledger::commission_cents(c.cents, c.bp), c.share) << c.cents << " at " << c.bp;
  }
}

}  // namespace
}  // namespace lumora::platform
