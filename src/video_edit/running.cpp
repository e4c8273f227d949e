// The running-compositions registry: entries begun, stopped and removed.
#include "video_edit/running.hpp"

namespace lumora::video_edit {

// Each running composition registers a pointer to its own stop object under its output path, and
// stopping by path or stopping everything reaches the compositions through these pointers under
// one mutex. The destructor takes the pointer out under the same lock before the stop object dies,
// and the last entry out wakes stop_all.
RunningCompositions::Entry::Entry(std::shared_ptr<RunningCompositions> owner,
                                  std::string output_path)
    : owner_(std::move(owner)) {
  std::lock_guard lock(owner_->mutex_);
  at_ = owner_->entries_.emplace(std::move(output_path), &stop_);
  if (owner_->closing_) stop_.request();
}

RunningCompositions::Entry::~Entry() {
  std::lock_guard lock(owner_->mutex_);
  owner_->entries_.erase(at_);
  if (owner_->entries_.empty()) owner_->emptied_.notify_all();
}

std::unique_ptr<RunningCompositions::Entry> RunningCompositions::begin(std::string output_path) {
  return std::make_unique<Entry>(shared_from_this(), std::move(output_path));
}

std::size_t RunningCompositions::stop(const std::string& output_path) {
  std::lock_guard lock(mutex_);
  auto [first, last] = entries_.equal_range(output_path);
  std::size_t count = 0;
  for (auto it = first; it != last; ++it, ++count) it->second->request();
  return count;
}

bool RunningCompositions::stop_all(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  closing_ = true;
  for (auto& [path, stop] : entries_) stop->request();
  // The wait releases the mutex, without which no entry destructor could erase itself. An already
  // empty map returns true at once.
  return emptied_.wait_for(lock, limit, [this] { return entries_.empty(); });
}

std::size_t RunningCompositions::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace lumora::video_edit
