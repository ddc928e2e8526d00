// ChildProcess: posix_spawnp rather than std::system, so no shell's start-up
// is part of what a benchmark measures and no argument needs quoting.
#include "ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>

// POSIX leaves declaring the environment array to the program; the child is given this program's
// environment unchanged.
extern char** environ;

namespace tavrel::bench {

ChildOutcome RunChild(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // posix_spawnp takes non-const pointers but does not write through them; the strings stay valid
  // because `argv` outlives the spawn.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns an error number instead of setting errno; ENOENT means argv[0] was not
  // found on PATH.
  int spawned = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (spawned == ENOENT) return ChildOutcome::kMissing;
  if (spawned != 0) return ChildOutcome::kFailed;
  int status = 0;
  // Retried when a signal interrupts the wait, so a signal cannot turn a running child into a
  // failure.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return ChildOutcome::kFailed;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildOutcome::kSucceeded : ChildOutcome::kFailed;
}

bool ProgramOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  // Splits PATH on colons, and an empty entry means the current directory: "/usr/bin::/bin" checks
  // /usr/bin, then ., then /bin. An unset PATH finds nothing.
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view directory = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    std::filesystem::path candidate = std::filesystem::path(directory.empty() ? "." : directory) / program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace tavrel::bench
