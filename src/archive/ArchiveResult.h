// ArchiveResult: the result codes of an archive operation, the message each
// shows and whether it counts as done, a warning or a failure.
#pragma once

#include <string>
#include <string_view>

namespace tavrel::archive {

// The codes the operations report (the classic engine's numbering).
enum ResultCode : int {
  kDone = 0,
  kNothingToDo = 50,        // an archive without members
  kArchiveMissing = 100,
  kArchiveDamaged = 110,
  kOutOfMemory = 120,
  kNothingMatched = 140,
  kDiskFull = 150,
  kUserAbort = 190,
  kEngineMissing = 240,
  kTemporaryFile = 280,
  kReadError = 290,
  kWriteError = 300,
  kNamesRepeated = 370,
  kCannotAccess = 400,
  kCannotMakeDirectory = 510,
  kOtherError = 999,
};

enum class Classification { kDone, kWarning, kFailed };

struct ResultMessage {
  std::string text;   // UTF-8; empty when nothing is shown
  bool error_box = true;  // false: an information box
  Classification classification = Classification::kDone;
};

// What `code` means for an operation named by `word` ("Adding",
// "extracting", "deleting").
ResultMessage Classify(int code, std::string_view word);

}  // namespace tavrel::archive
