// ChildProcess: runs another program found on PATH and waits for it, for the
// benchmarks that time standard tools beside our own code.
#pragma once

#include <string>
#include <vector>

namespace tavrel::bench {

enum class ChildOutcome { kSucceeded, kFailed, kMissing };

// Runs argv[0] (looked up on PATH) with `argv`, its standard streams those of
// this program. kMissing when there is no such program.
ChildOutcome RunChild(const std::vector<std::string>& argv);

// Whether `program` can be found on PATH.
bool ProgramOnPath(const std::string& program);

}  // namespace tavrel::bench
