// FileLock: an exclusive advisory lock on a file, held for as long as the
// object lives and released by the system when the holder ends, however it
// ends — so a lock never outlives a crashed program.
#pragma once

#include <filesystem>
#include <string>

namespace tavrel::platform {

class FileLock {
 public:
  enum class Outcome { kTaken, kHeldElsewhere, kFailed };

  // Opens (creating it and its directory when missing) `path` and takes its
  // lock without waiting. Another holder — another process, or another
  // FileLock of this one — gives kHeldElsewhere.
  static FileLock TryTake(const std::filesystem::path& path);
  // Whether some holder has the lock on `path` now; false when the file
  // does not exist or cannot be opened.
  static bool IsHeld(const std::filesystem::path& path);

  FileLock() = default;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  Outcome outcome() const { return outcome_; }
  bool taken() const { return outcome_ == Outcome::kTaken; }
  // Why the lock could not be taken (kFailed), as the system said it.
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }

  // Gives the lock up now.
  void Release();
  // Removes the lock file and gives the lock up: the holder is done with
  // what it guarded, and leaves no file behind.
  void RemoveAndRelease();

 private:
  int fd_ = -1;
  Outcome outcome_ = Outcome::kFailed;
  std::string error_;
  std::filesystem::path path_;
};

}  // namespace tavrel::platform
