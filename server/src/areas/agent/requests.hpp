// Request bodies both back offices read the same way: sums of money and feature switch lists.
#pragma once

#include <cstdint>
#include <vector>

#include "areas/agent/store.hpp"
#include "core/http_api.hpp"

namespace lumora::platform::agent {

// A sum of money in yuan (a JSON number, or digits in a text) as cents; absent or empty is 0.
// Refusals name `label`: "开通费用必须为数字", "…不能为负数", "…超出范围".
ApiResult<std::int64_t> read_cents(const json& body, const char* key, const char* label);

// The `features` list (`code` or `id`, and `enabled`), every entry checked against the known
// features before anything is written, so a bad list changes nothing.
ApiResult<std::vector<FeatureSwitch>> read_switches(Connection& db, const json& body);

}  // namespace lumora::platform::agent
