// Every customer as the administrator sees them: the agent area's records with the agent's
// name and the customer's feature switches.
#pragma once

#include "areas/agent/store.hpp"

namespace lumora::platform::admin {

// The agent area's customer record plus `agentName` (null for direct customers) and
// `features` (a map from feature code to on/off).
Result<sql::PageOf<json>> list_customers(Connection& db, const agent::CustomerFilter& filter,
                                         const Page& page);
Result<std::optional<json>> load_customer(Connection& db, std::int64_t id);

// The feature definitions: `code`, `name`, `description`, in catalogue order.
Result<json> feature_definitions(Connection& db);

}  // namespace lumora::platform::admin
