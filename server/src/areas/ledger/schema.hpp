// The business ledger shared by the agent and administrator back offices: each agent's terms
// and every fee and commission recorded for statistics (money itself changes hands offline).
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// Amounts are integer cents; commission rates basis points (0.15 is 1500). A commission entry
// points at the fee it was earned on. Entries start `pending`; an administrator marks them `paid`
// (collected and settled offline) or `failed` (never collected).
inline constexpr std::string_view kLedger = R"sql(
CREATE TABLE agent_profiles (
  user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  level TEXT NOT NULL DEFAULT 'district'
    CHECK (level IN ('national', 'province', 'city', 'district', 'personal')),
  region TEXT NOT NULL DEFAULT '',
  commission_bp INTEGER NOT NULL DEFAULT 0 CHECK (commission_bp BETWEEN 0 AND 10000),
  opening_fee_cents INTEGER NOT NULL DEFAULT 0 CHECK (opening_fee_cents >= 0),
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);

CREATE TABLE ledger_entries (
  id INTEGER PRIMARY KEY,
  agent_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  type TEXT NOT NULL CHECK (type IN ('customer_fee', 'agent_fee', 'commission')),
  source TEXT NOT NULL CHECK (source IN ('customer_open', 'plan', 'agent_open')),
  amount_cents INTEGER NOT NULL CHECK (amount_cents >= 0),
  status TEXT NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'paid', 'failed')),
  description TEXT NOT NULL DEFAULT '',
  related_id INTEGER REFERENCES ledger_entries(id) ON DELETE SET NULL,
  recorded_by INTEGER REFERENCES users(id) ON DELETE SET NULL,
  created_at INTEGER NOT NULL,
  paid_at INTEGER
);
CREATE INDEX ledger_by_agent ON ledger_entries(agent_id, created_at);
CREATE INDEX ledger_by_user ON ledger_entries(user_id, created_at);
)sql";

// What the settlement pages read: an agent's commissions summed from the index alone, the whole
// ledger's (administrators) likewise, and a page sorted by any column from the index alone.
inline constexpr std::string_view kLedgerReads = R"sql(
CREATE INDEX ledger_by_agent_kind
  ON ledger_entries(agent_id, type, status, created_at, amount_cents, paid_at);
CREATE INDEX ledger_by_kind ON ledger_entries(type, status, created_at, amount_cents, paid_at);
)sql";

}  // namespace lumora::platform::schema
