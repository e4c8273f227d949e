// The ledger area's entry in the area list: the agents' profiles and the shared ledger that the
// agent and administrator areas read and write through its store.
#include "core/area.hpp"

#include "areas/ledger/schema.hpp"

namespace lumora::platform::ledger {
namespace {

constexpr SchemaStep kSchema[] = {
    {.step = 1, .script = schema::kLedger, .was = 22},
    {.step = 2, .script = schema::kLedgerReads, .was = 45},
};

}  // namespace

extern const Area kArea{.name = "ledger", .schema = kSchema};

}  // namespace lumora::platform::ledger
