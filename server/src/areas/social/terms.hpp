// Reading search criteria as people type them: several terms in one field ("React, Vue",
// "北京、上海"), matched without regard to the case of Latin letters, and degrees by rank.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumora::platform::social {

// The terms of a field, split at blanks, commas, semicolons, slashes and "、" (ASCII or
// full-width), without empty ones.
std::vector<std::string> split_terms(std::string_view text);

// Whether `term` occurs in `text`, Latin letters compared without case.
bool contains_term(std::string_view text, std::string_view term);

// 大专 1, 本科 2, 硕士 3, 博士 4; anything else (不限, empty) 0.
int education_rank(std::string_view education);

}  // namespace lumora::platform::social
