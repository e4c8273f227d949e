// The humans area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/humans/clone_worker.hpp"
#include "areas/humans/humans_sources.hpp"
#include "areas/humans/routes.hpp"
#include "areas/humans/schema.hpp"
#include "core/app.hpp"

namespace lumora::platform::humans {
namespace {

constexpr SchemaStep kSchema[] = {
    {.step = 1, .script = schema::kHumans, .was = 4},
};

// The clone worker: one thread taking the jobs in the order they were created.
Result<void> start_services(Services& services, App& app) {
  WorkerConfig config = worker_config(app.settings, services.clock());
  config.runner = app.runner;
  auto started = CloneWorker::start(std::move(config));
  if (!started) return fail("克隆任务处理服务无法启动: " + started.error());
  services.add(std::move(*started));
  return {};
}

}  // namespace

extern const Area kArea{
    .name = "humans", .schema = kSchema, .routes = register_routes, .services = start_services};

}  // namespace lumora::platform::humans
