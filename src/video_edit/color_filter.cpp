// Checking a colour filter chain against the offered filters and their options.
#include "video_edit/color_filter.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "video_edit/text.hpp"

namespace lumora::video_edit {
namespace {

using namespace std::string_view_literals;

// Decides whether a filter expression may be used, by matching it against fixed lists instead of
// searching for forbidden text. The expression is cut at commas into filters, each filter at its
// first "=" into name and options, and the options at colons into name=number pairs. One piece
// that fails at any level refuses the whole expression. Numbers are checked for their form only,
// not for the range a filter accepts.
struct OfferedFilter {
  std::string_view name;
  std::span<const std::string_view> numeric_options;
};

constexpr std::array kEqOptions = {"contrast"sv, "brightness"sv, "saturation"sv, "gamma"sv,
                                   "gamma_r"sv,  "gamma_g"sv,    "gamma_b"sv,    "gamma_weight"sv};
// Matching is case-sensitive, so "h" and "H" are two separate entries.
constexpr std::array kHueOptions = {"h"sv, "s"sv, "H"sv, "b"sv};
constexpr std::array kBalanceOptions = {"rs"sv, "gs"sv, "bs"sv, "rm"sv, "gm"sv,
                                        "bm"sv, "rh"sv, "gh"sv, "bh"sv, "pl"sv};
constexpr std::array kMixerOptions = {"rr"sv, "rg"sv, "rb"sv, "ra"sv, "gr"sv, "gg"sv,
                                      "gb"sv, "ga"sv, "br"sv, "bg"sv, "bb"sv, "ba"sv,
                                      "ar"sv, "ag"sv, "ab"sv, "aa"sv};
constexpr std::array kTemperatureOptions = {"temperature"sv, "mix"sv, "pl"sv};
constexpr std::array kVibranceOptions = {"intensity"sv, "rbal"sv, "gbal"sv, "bbal"sv,
                                         "rlum"sv,      "glum"sv, "blum"sv, "alternate"sv};
constexpr std::array kCurvesPresets = {
    "none"sv,    "color_negative"sv,  "cross_process"sv,   "darker"sv,   "increase_contrast"sv,
    "lighter"sv, "linear_contrast"sv, "medium_contrast"sv, "negative"sv, "strong_contrast"sv,
    "vintage"sv};

// curves is absent because its option takes a preset name, not a number; is_offered_filter handles
// it apart. A new filter with numeric options needs only an entry here and its option list.
constexpr std::array kOffered = {
    OfferedFilter{"eq"sv, kEqOptions},
    OfferedFilter{"hue"sv, kHueOptions},
    OfferedFilter{"colorbalance"sv, kBalanceOptions},
    OfferedFilter{"colorchannelmixer"sv, kMixerOptions},
    OfferedFilter{"colortemperature"sv, kTemperatureOptions},
    OfferedFilter{"vibrance"sv, kVibranceOptions},
};

bool contains(std::span<const std::string_view> list, std::string_view value) {
  return std::ranges::find(list, value) != list.end();
}

// "-0.5", "1.3", "12": a plain decimal, nothing FFmpeg would evaluate.
bool is_plain_number(std::string_view text) {
  if (text.starts_with('-') || text.starts_with('+')) text.remove_prefix(1);
  std::size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view fraction =
      dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  // all_of is true for an empty piece, so missing digits need the separate tests below.
  auto digits = [](std::string_view d) {
    return std::ranges::all_of(d, [](char c) { return c >= '0' && c <= '9'; });
  };
  // Refuses "", "-" and "."; ".5" passes because it has a fraction.
  if (whole.empty() && fraction.empty()) return false;
  if (dot != std::string_view::npos && fraction.empty()) return false;
  // The limit of 12 counts digits on both sides of the dot, without sign or dot. A second dot
  // lands in the fraction and fails there, as "1.2.3" does with "2.3".
  return digits(whole) && digits(fraction) && whole.size() + fraction.size() <= 12;
}

// Stops at the first piece the visitor refuses. Empty pieces are visited too, so "a,,b" or a
// trailing separator hands the visitor "", which both callers' visitors refuse.
template <class Visit>
bool each_part(std::string_view text, char separator, Visit visit) {
  for (std::size_t start = 0;;) {
    std::size_t end = text.find(separator, start);
    if (!visit(text.substr(start,
                           end == std::string_view::npos ? std::string_view::npos : end - start)))
      return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool is_offered_filter(std::string_view filter) {
  std::size_t eq = filter.find('=');
  std::string_view name = filter.substr(0, eq);
  // A bare name such as "eq", or "eq=" with nothing after it, is refused.
  if (eq == std::string_view::npos || eq + 1 == filter.size()) return false;
  std::string_view options = filter.substr(eq + 1);
  if (name == "curves") {
    // Everything after "preset=" (7 characters) must equal one preset, so "preset=vintage:x=1"
    // fails instead of bringing in a second option.
    return options.starts_with("preset=") && contains(kCurvesPresets, options.substr(7));
  }
  auto offered = std::ranges::find(kOffered, name, &OfferedFilter::name);
  if (offered == kOffered.end()) return false;
  // For "eq=contrast=1.2:gamma=0.9" the pieces are "contrast=1.2" and "gamma=0.9". An option may
  // be repeated, since no record of earlier ones is kept.
  return each_part(options, ':', [&](std::string_view option) {
    std::size_t at = option.find('=');
    return at != std::string_view::npos &&
           contains(offered->numeric_options, option.substr(0, at)) &&
           is_plain_number(option.substr(at + 1));
  });
}

}  // namespace

bool is_offered_color_filter(std::string_view expression) {
  // Only the outer blanks go. In "eq=gamma=1, hue=h=10" the second name is " hue", which matches
  // no entry.
  std::string_view core = trim_space(expression);
  if (core.empty()) return false;
  return each_part(core, ',', is_offered_filter);
}

}  // namespace lumora::video_edit
