// ProgramRun: running a helper program of the desktop (update-mime-database,
// xdg-user-dir, gio) without a shell and waiting for it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavrel::platform {

// Runs `argv` (argv[0] looked up on PATH) with its standard input and error
// on /dev/null, waits for it and returns its standard output when it exited
// with 0; nothing when it could not be started or failed.
std::optional<std::string> RunProgram(const std::vector<std::string>& argv);

}  // namespace tavrel::platform
