// The kinds of AI service providers the registry knows: categories and type codes.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "areas/ai_common/provider_keys.hpp"

namespace lumora::platform::providers {

struct Category {
  std::string_view key;
  std::string_view name;
};

struct ProviderType {
  std::string_view code;
  std::string_view label;
  std::string_view category;
};

std::span<const Category> categories();
std::span<const ProviderType> types();

const ProviderType* find_type(std::string_view code);
const Category* find_category(std::string_view key);

// Types whose own API the server already speaks: without a base address they are called at
// the configured origin, with that provider's paths, formats and models.
std::optional<ai::Provider> native_provider(std::string_view type);

// The model a provider of `type` is asked for when its record names none; empty when there is
// no sensible default (the provider then needs a model to be used).
std::string_view default_chat_model(std::string_view type);
std::string_view default_image_model(std::string_view type);

}  // namespace lumora::platform::providers
