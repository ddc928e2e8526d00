#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace tavrel::platform {

namespace {

// Whether `fd` is still the file at `path`: a holder that is done removes its
// lock file, and a lock taken on the removed file would guard nothing.
bool StillNamed(int fd, const std::filesystem::path& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
         opened.st_dev == named.st_dev;
}

}  // namespace

FileLock FileLock::TryTake(const std::filesystem::path& path) {
  FileLock lock;
  lock.path_ = path;
  std::error_code made;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), made);
  for (int attempt = 0; attempt < 8; ++attempt) {
    lock.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock.fd_ < 0) {
      lock.error_ = path.string() + ": " + std::strerror(errno);
      return lock;
    }
    if (::flock(lock.fd_, LOCK_EX | LOCK_NB) != 0) {
      int error = errno;
      lock.outcome_ = error == EWOULDBLOCK ? Outcome::kHeldElsewhere : Outcome::kFailed;
      lock.error_ = path.string() + ": " + std::strerror(error);
      ::close(lock.fd_);
      lock.fd_ = -1;
      return lock;
    }
    if (StillNamed(lock.fd_, path)) {
      lock.outcome_ = Outcome::kTaken;
      return lock;
    }
    ::close(lock.fd_);
    lock.fd_ = -1;
  }
  lock.error_ = path.string() + ": removed again and again while being locked";
  return lock;
}

bool FileLock::IsHeld(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A shared lock is refused only while someone holds the exclusive one.
  bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      outcome_(std::exchange(other.outcome_, Outcome::kFailed)),
      error_(std::move(other.error_)),
      path_(std::move(other.path_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    outcome_ = std::exchange(other.outcome_, Outcome::kFailed);
    error_ = std::move(other.error_);
    path_ = std::move(other.path_);
  }
  return *this;
}

FileLock::~FileLock() { Release(); }

void FileLock::RemoveAndRelease() {
  // Removed while still held, so nobody takes the lock of a file that is
  // about to disappear; one that cannot be removed is found free next time.
  if (fd_ >= 0) ::unlink(path_.c_str());
  Release();
}

void FileLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (outcome_ == Outcome::kTaken) outcome_ = Outcome::kFailed;
}

}  // namespace tavrel::platform
