// Tests of the advisory file lock: one holder at a time, and a holder that
// dies without a word gives the lock back.
#include "platform/FileLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TempDir.h"

namespace tavrel::platform {
namespace {

TEST(FileLock, OneHolderAtATime) {
  testing::TempDir dir;
  // The locks folder does not exist yet; the successful take below shows that TryTake creates it.
  std::filesystem::path path = dir / "locks" / "p.lock";
  EXPECT_FALSE(FileLock::IsHeld(path)) << "no file yet";
  FileLock first = FileLock::TryTake(path);
  ASSERT_TRUE(first.taken()) << first.error();
  EXPECT_TRUE(FileLock::IsHeld(path));
  // A second take fails even from the same process while the first is held.
  FileLock second = FileLock::TryTake(path);
  EXPECT_EQ(second.outcome(), FileLock::Outcome::kHeldElsewhere);
  // The moved-to object now owns the lock, and the moved-from one must not free it.
  FileLock moved = std::move(first);
  EXPECT_TRUE(FileLock::IsHeld(path)) << "moving keeps the lock";
  moved.Release();
  EXPECT_FALSE(FileLock::IsHeld(path));
  EXPECT_TRUE(FileLock::TryTake(path).taken());
}

// The child takes the lock and pauses; the pipe byte makes the parent check only after the take,
// and waitpid makes sure the child is gone before the lock is checked as free.
TEST(FileLock, AKilledHolderLeavesItFree) {
  testing::TempDir dir;
  std::filesystem::path path = dir / "p.lock";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileLock lock = FileLock::TryTake(path);
    char taken = lock.taken() ? 'y' : 'n';
    // _exit leaves the child without running the gtest or static cleanup it inherited from the
    // parent.
    if (write(ready[1], &taken, 1) != 1) _exit(2);
    pause();
    _exit(0);
  }
  char taken = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  EXPECT_EQ(taken, 'y');
  EXPECT_TRUE(FileLock::IsHeld(path));
  EXPECT_EQ(FileLock::TryTake(path).outcome(), FileLock::Outcome::kHeldElsewhere);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(FileLock::IsHeld(path));
  EXPECT_TRUE(FileLock::TryTake(path).taken());
  close(ready[0]);
  close(ready[1]);
}

TEST(FileLock, ALockThatCannotBeMadeSaysWhy) {
  // The parent folder cannot be made under /proc, so the take fails and its error names the path.
  FileLock lock = FileLock::TryTake("/proc/no-such-dir/p.lock");
  EXPECT_EQ(lock.outcome(), FileLock::Outcome::kFailed);
  EXPECT_NE(lock.error().find("/proc/no-such-dir/p.lock"), std::string::npos);
}

}  // namespace
}  // namespace tavrel::platform
