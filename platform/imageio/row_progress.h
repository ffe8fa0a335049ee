// Rows of an image made by one thread and taken by another as they come: the maker
// reports how many rows are done (or that it failed), the taker waits for the row it
// needs next.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace voq::imageio {

class RowProgress {
 public:
  void done(uint32_t rows) {
    {
      std::lock_guard lock(mutex_);
      rows_ = rows;
    }
    changed_.notify_all();
  }
  void fail() {
    {
      std::lock_guard lock(mutex_);
      failed_ = true;
    }
    changed_.notify_all();
  }
  // True once `rows` rows are done; false when the maker failed first.
  bool waitFor(uint32_t rows) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return rows_ >= rows || failed_; });
    return rows_ >= rows;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  uint32_t rows_ = 0;
  bool failed_ = false;
};

}  // namespace voq::imageio
