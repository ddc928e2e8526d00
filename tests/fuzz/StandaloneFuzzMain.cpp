// A main() for fuzz targets built without libFuzzer: runs the target once on
// every file named on the command line or found in a directory named there, so
// a corpus replays as a regression test under any compiler. As under
// libFuzzer, an input that runs longer than -timeout=SECONDS (default 30)
// fails the run, naming the input, so a hang is a finding and not a stuck test.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

constexpr unsigned kDefaultTimeoutSeconds = 30;

// What the alarm handler prints: set before each input, since a signal
// handler may only write bytes that are already there.
char timeout_message[4096];
size_t timeout_message_length = 0;

void OnAlarm(int) {
  ssize_t written = ::write(STDERR_FILENO, timeout_message, timeout_message_length);
  (void)written;
  ::_exit(70);
}

void ArmTimeout(const fs::path& input, unsigned seconds) {
  int length = std::snprintf(timeout_message, sizeof timeout_message,
                             "TIMEOUT: %s ran longer than %u seconds\n", input.c_str(), seconds);
  timeout_message_length =
      std::min(sizeof timeout_message - 1, static_cast<size_t>(std::max(length, 0)));
  ::alarm(seconds);
}

// "-timeout=N" as libFuzzer spells it; false for anything else.
bool ParseTimeout(const char* argument, unsigned& seconds) {
  constexpr const char* kPrefix = "-timeout=";
  if (std::strncmp(argument, kPrefix, std::strlen(kPrefix)) != 0) return false;
  char* end = nullptr;
  unsigned long value = std::strtoul(argument + std::strlen(kPrefix), &end, 10);
  if (*end != '\0' || value == 0 || value > 86400) return false;
  seconds = static_cast<unsigned>(value);
  return true;
}

bool ReadWhole(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The files to run: plain files as given, directories' regular files in name
// order so that a failure is reproducible from the log.
bool CollectInputs(const fs::path& argument, std::vector<fs::path>& inputs) {
  std::error_code error;
  if (fs::is_directory(argument, error)) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(argument, error)) {
      if (entry.is_regular_file()) found.push_back(entry.path());
    }
    if (error) return false;
    std::sort(found.begin(), found.end());
    inputs.insert(inputs.end(), found.begin(), found.end());
    return true;
  }
  if (!fs::is_regular_file(argument, error)) return false;
  inputs.push_back(argument);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  struct sigaction action {};
  action.sa_handler = OnAlarm;
  sigaction(SIGALRM, &action, nullptr);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s [-timeout=SECONDS] FILE-OR-DIRECTORY...\n", argv[0]);
    return 2;
  }
  unsigned timeout = kDefaultTimeoutSeconds;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') {
      if (ParseTimeout(argv[i], timeout)) continue;
      std::fprintf(stderr, "%s: unknown option\n", argv[i]);
      return 2;
    }
    if (!CollectInputs(argv[i], inputs)) {
      std::fprintf(stderr, "%s: no such file or directory\n", argv[i]);
      return 2;
    }
  }
  // An empty corpus would pass while testing nothing.
  if (inputs.empty()) {
    std::fprintf(stderr, "no inputs found\n");
    return 2;
  }
  for (const fs::path& path : inputs) {
    std::string bytes;
    if (!ReadWhole(path, bytes)) {
      std::fprintf(stderr, "%s: cannot read\n", path.c_str());
      return 2;
    }
    // Named before running, so a crash report says which input caused it.
    std::fprintf(stderr, "running %s (%zu bytes)\n", path.c_str(), bytes.size());
    ArmTimeout(path, timeout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ::alarm(0);
  }
  std::fprintf(stderr, "%zu inputs ran\n", inputs.size());
  return 0;
}
