// Status: text forms of the failure kinds.
#include "xbase/Status.h"

namespace tavrel {

namespace {

const char* CodeName(Status::Code code) {
  switch (code) {
    case Status::Code::kOk: return "OK";
    case Status::Code::kNotFound: return "Not found";
    case Status::Code::kCorruption: return "Corruption";
    case Status::Code::kIoError: return "I/O error";
    case Status::Code::kInvalidArgument: return "Invalid argument";
    case Status::Code::kNotSupported: return "Not supported";
    case Status::Code::kBusy: return "Busy";
  }
  // Reached only for a value outside the listed codes, since each listed case returns.
  return "Unknown";
}

}  // namespace

std::string Status::ToString() const {
  if (ok()) return "OK";
  return std::string(CodeName(code_)) + ": " + message_;
}

Status Status::WithContext(std::string_view context) const {
  // An OK status stays OK with no message, so context can be added on every path without checking
  // first.
  if (ok()) return *this;
  std::string msg(context);
  msg += ": ";
  msg += message_;
  return Status(code_, msg);
}

}  // namespace tavrel
