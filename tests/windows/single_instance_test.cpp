// The single-instance guard with Wine's real named mutexes and pipes: later starts are
// real processes that hand over their arguments and end with 0 (their console output
// ends its lines with CRLF).
#include "platform/single_instance.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <vector>

#include "lib/app_config.hpp"
#include "platform/process.hpp"
#include "platform/windows/instance_key.hpp"
#include "windows_support.hpp"

namespace {

using lumora::desktop::SecondStart;
using lumora::desktop::single_instance_key;
using lumora::desktop::SingleInstance;
using lumora::platform::run_process;
using namespace windows_test;

std::string instance_helper() { return utf8(runner_folder() / "instance_helper.exe"); }

// Each test's own key, so runs and tests never meet.
std::string unique_identifier() {
  return "com.lumora.desktop.test-" + std::to_string(std::random_device{}());
}

// What the running instance received, collected from the guard's thread.
class Received {
 public:
  void add(const SecondStart& s) {
    std::lock_guard lock(mutex_);
    starts_.push_back(s);
    changed_.notify_all();
  }
  // Waits for the n-th start; the limit only keeps a broken guard from hanging the run.
  std::vector<SecondStart> wait_for(size_t n) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(60), [&] { return starts_.size() >= n; });
    return starts_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<SecondStart> starts_;
};

std::unique_ptr<SingleInstance> claim(const std::string& identifier) {
  auto guard = SingleInstance::acquire(identifier, {});
  EXPECT_TRUE(guard) << guard.error();
  if (!guard || !std::holds_alternative<std::unique_ptr<SingleInstance>>(*guard)) return nullptr;
  auto owned = std::move(std::get<std::unique_ptr<SingleInstance>>(*guard));
  EXPECT_TRUE(owned);
  return owned;
}

TEST(WindowsSingleInstance, ASecondStartHandsOverItsArgumentsAndEndsWithZero) {
  const std::string id = unique_identifier();
  auto first = claim(id);
  ASSERT_TRUE(first);
  Received received;
  first->listen([&](const SecondStart& s) { received.add(s); });

  TempDir dir;
  ScopedCwd cwd(dir.path());
  const std::vector<std::string> rows[] = {
      {},
      {"--minimized"},
      {"two words", "", "quote\"d", "中文", "C:\\Program Files\\x\\"},
  };
  for (const auto& args : rows) {
    std::vector<std::string> argv{id};
    argv.insert(argv.end(), args.begin(), args.end());
    auto run = run_process({instance_helper(), argv});
    ASSERT_TRUE(run) << run.error().description;
    EXPECT_EQ(run->out, "forwarded\r\n");
    EXPECT_EQ(run->exit_code, 0);
  }
  auto starts = received.wait_for(std::size(rows));
  ASSERT_EQ(starts.size(), std::size(rows));
  for (size_t i = 0; i < starts.size(); ++i) {
    EXPECT_EQ(starts[i].args, rows[i]) << "start " << i;
    EXPECT_EQ(starts[i].cwd, utf8(dir.path()));
  }
}

TEST(WindowsSingleInstance, TheKeyIsFreeOnceItsHolderIsGone) {
  const std::string id = unique_identifier();
  {
    auto first = claim(id);
    ASSERT_TRUE(first);
    first->listen([](const SecondStart&) {});
  }
  auto run = run_process({instance_helper(), {id}});
  ASSERT_TRUE(run) << run.error().description;
  EXPECT_EQ(run->out, "first\r\n");
  // Another identifier is another key.
  auto first = claim(id);
  ASSERT_TRUE(first);
  auto other = run_process({instance_helper(), {unique_identifier()}});
  ASSERT_TRUE(other);
  EXPECT_EQ(other->out, "first\r\n");
}

TEST(WindowsSingleInstance, AnUnreachableHolderLetsTheStartGoOn) {
  // The key is held by an instance that never answers: no pipe at all.
  const std::string id = unique_identifier();
  auto key = single_instance_key(id);
  ASSERT_TRUE(key) << key.error();
  HANDLE mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + *key).c_str());
  ASSERT_NE(mutex, nullptr);
  auto run = run_process({instance_helper(), {id, "--anything"}});
  CloseHandle(mutex);
  ASSERT_TRUE(run) << run.error().description;
  EXPECT_EQ(run->out, "alone\r\n");
  EXPECT_EQ(run->exit_code, 3);
}

TEST(WindowsSingleInstance, TheKeyIsTheApplicationIdentifier) {
  auto key = single_instance_key(std::string(lumora::app_config::kIdentifier));
  ASSERT_TRUE(key) << key.error();
  EXPECT_TRUE(key->starts_with(L"com.lumora.desktop-S-1-5-")) << utf8(*key);
}

}  // namespace
