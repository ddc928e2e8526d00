// Status: the outcome of an operation that can fail, returned instead of thrown.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace tavrel {

// The kinds of failure every core library reports. A Status is cheap to copy
// when it is OK (no message is held).
class [[nodiscard]] Status {
 public:
  enum class Code {
    kOk = 0,
    kNotFound,
    kCorruption,
    kIoError,
    kInvalidArgument,
    kNotSupported,
    kBusy,  // the resource is in use elsewhere (an exclusive open, a lock)
  };

  Status() = default;

  static Status Ok() { return Status(); }
  static Status NotFound(std::string_view msg) { return Status(Code::kNotFound, msg); }
  static Status Corruption(std::string_view msg) { return Status(Code::kCorruption, msg); }
  static Status IoError(std::string_view msg) { return Status(Code::kIoError, msg); }
  static Status InvalidArgument(std::string_view msg) {
    return Status(Code::kInvalidArgument, msg);
  }
  static Status NotSupported(std::string_view msg) { return Status(Code::kNotSupported, msg); }
  static Status Busy(std::string_view msg) { return Status(Code::kBusy, msg); }

  bool ok() const { return code_ == Code::kOk; }
  Code code() const { return code_; }
  bool IsNotFound() const { return code_ == Code::kNotFound; }
  bool IsCorruption() const { return code_ == Code::kCorruption; }
  bool IsIoError() const { return code_ == Code::kIoError; }
  bool IsInvalidArgument() const { return code_ == Code::kInvalidArgument; }
  bool IsNotSupported() const { return code_ == Code::kNotSupported; }
  bool IsBusy() const { return code_ == Code::kBusy; }

  // The message alone ("EMST10.DBF: header longer than the file").
  const std::string& message() const { return message_; }
  // The kind and the message, for logs and command-line output.
  std::string ToString() const;

  // Returns a copy whose message is prefixed with `context` and ": ".
  Status WithContext(std::string_view context) const;

 private:
  Status(Code code, std::string_view msg) : code_(code), message_(msg) {}

  Code code_ = Code::kOk;
  std::string message_;
};

// Evaluates `expr` (a Status) and returns it from the calling function when it
// is not OK.
#define TAVREL_RETURN_IF_ERROR(expr)          \
  do {                                        \
    ::tavrel::Status tavrel_status_ = (expr); \
    if (!tavrel_status_.ok()) return tavrel_status_; \
  } while (false)

}  // namespace tavrel
