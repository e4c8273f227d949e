// Which feature switch guards a path, as the areas declare it, and the ledger's commission
// rounding.
#include "core/feature_gate.hpp"

#include <gtest/gtest.h>

#include "areas/areas.hpp"
#include "areas/ledger/store.hpp"
#include "core/area.hpp"

namespace lumora::platform {
namespace {

TEST(FeatureGate, PathsMapToTheirFeature) {
  auto gates = FeatureGates::of(areas::all());
  ASSERT_TRUE(gates) << gates.error();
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
    EXPECT_EQ(gates->feature_for_path(c.path), c.feature) << c.path;
  }
}

// Two areas guarding one path (or one inside the other) would leave the decision to the list
// order; the app refuses to start instead.
TEST(FeatureGate, OverlappingPrefixesOfTwoAreasAreRefused) {
  constexpr GatedPrefix kFirst[] = {{"/api/share", "referral"}};
  constexpr GatedPrefix kSame[] = {{"/api/share", "leads"}};
  constexpr GatedPrefix kInside[] = {{"/api/share/codes", "leads"}};
  constexpr GatedPrefix kBeside[] = {{"/api/shared", "leads"}};
  const Area first{.name = "first", .gates = kFirst};
  const Area same{.name = "same", .gates = kSame};
  const Area inside{.name = "inside", .gates = kInside};
  const Area beside{.name = "beside", .gates = kBeside};
  struct Case {
    const Area* second;
    const char* refusal;  // empty: accepted
  };
  const Case cases[] = {
      {&same, "功能开关路径重复: /api/share (same)"},
      {&inside, "功能开关路径重复: /api/share/codes (inside)"},
      {&beside, ""},
  };
  for (const Case& c : cases) {
    const Area* list[] = {&first, c.second};
    auto gates = FeatureGates::of(list);
    if (*c.refusal == '\0') {
      ASSERT_TRUE(gates) << gates.error();
      EXPECT_EQ(gates->feature_for_path("/api/shared/x"), "leads");
      EXPECT_EQ(gates->feature_for_path("/api/share/x"), "referral");
    } else {
      ASSERT_FALSE(gates) << c.second->name;
      EXPECT_EQ(gates.error(), c.refusal);
    }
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
