// The factory area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include <spdlog/spdlog.h>

#include "areas/factory/inline_media.hpp"
#include "areas/factory/routes.hpp"
#include "areas/factory/schema.hpp"
#include "core/app.hpp"

namespace lumora::platform::factory {
namespace {

constexpr SchemaStep kSchema[] = {
    {.step = 1, .script = schema::kFactoryFeature, .was = 1},
    {.step = 2, .script = schema::kFactory, .was = 6},
};

// Not a service: the one-time move of inline pictures into files, done before requests come.
Result<void> move_media_at_start(Services&, App& app) {
  auto db = app.pool->acquire();
  auto moved = move_inline_media(app.settings, *db, app.clock->seconds());
  if (!moved) return fail("内联图片迁移失败: " + moved.error());
  if (moved->files > 0 || moved->materials > 0 || moved->history > 0) {
    spdlog::info("内联图片已迁移为文件: {} 个文件, {} 条素材, {} 条历史", moved->files,
                 moved->materials, moved->history);
  }
  return {};
}

// The AI chat (`/api/ai-chat`) also serves the business assistant outside the factory, so it
// stays open; the factory's own records are guarded.
constexpr GatedPrefix kGates[] = {{"/api/ai-enhanced", "factory"}};

}  // namespace

extern const Area kArea{.name = "factory",
                        .schema = kSchema,
                        .routes = register_routes,
                        .gates = kGates,
                        .services = move_media_at_start};

}  // namespace lumora::platform::factory
