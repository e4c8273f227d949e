// The compositions running now, by output path.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/process.hpp"

namespace lumora::video_edit {

// The compositions running now, by output path: the page stops one by its output file,
// and quitting the app stops them all. Shared by the command tasks and the app's owner.
class RunningCompositions : public std::enable_shared_from_this<RunningCompositions> {
 public:
  // One running composition; it leaves the list when this goes away.
  class Entry {
   public:
    Entry(std::shared_ptr<RunningCompositions> owner, std::string output_path);
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    platform::ProcessStop& stop() { return stop_; }

   private:
    std::shared_ptr<RunningCompositions> owner_;
    std::multimap<std::string, platform::ProcessStop*>::iterator at_;
    platform::ProcessStop stop_;
  };

  // Registers a composition writing `output_path`. Once the app is quitting it is stopped
  // before it starts.
  std::unique_ptr<Entry> begin(std::string output_path);

  // Stops every composition writing `output_path`; how many there were.
  std::size_t stop(const std::string& output_path);

  // Stops all and waits (at most `limit`) until each has cleaned up after itself.
  // Later compositions are stopped at once. True when none is left.
  bool stop_all(std::chrono::milliseconds limit);

  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable emptied_;
  std::multimap<std::string, platform::ProcessStop*> entries_;
  bool closing_ = false;
};

}  // namespace lumora::video_edit
