// ArchiveResult: one table for all operations, as the callers' users know the
// messages.
#include "archive/ArchiveResult.h"

namespace tavrel::archive {

namespace {

// Builds a failure result; `error_box` stays true except where a caller passes false to show the
// failure in an information box instead.
ResultMessage Failed(std::string text, bool error_box = true) {
  return {std::move(text), error_box, Classification::kFailed};
}

}  // namespace

ResultMessage Classify(int code, std::string_view word) {
  // The word is copied into a std::string so that the cases below can join it to their text with
  // `+`.
  std::string w(word);
  // Any code of zero or below is done with no text, so negative codes never reach the switch.
  if (code <= 0) return {"", true, Classification::kDone};
  switch (code) {
    case 10:
    case 30:
    // These codes are warnings that show no text, so nothing is displayed for them.
    case 40: return {"", true, Classification::kWarning};
    // An archive without members is a warning, shown in an information box rather than an error
    // box.
    case 50: return {"ZIP파일에 내용이 없읍니다.", false, Classification::kWarning};
    case 100: return Failed("ZIP 파일이 없읍니다.");
    case 110:
    case 160: return Failed("ZIP파일의 구조가 틀립니다.");
    case 120: return Failed(w + " 메모리가 부족합니다.");
    case 130: return Failed("Invalid property settings. Programming error.");
    // Nothing matching is only a warning, with the operation's word placed at the end of the
    // message.
    case 140: return {"선택한 자료가 존재하지 않습니다 " + w + ".", false, Classification::kWarning};
    case 150: return Failed(w + " 하드 용량이 부족합니다.");
    case 180:
      return Failed(
          "Another application is currently performing a similar task. Wait until the other "
          "application has completed its operation.");
    // A user abort still counts as failed but is shown in an information box.
    case 190: return Failed(w + " 작업이 중단 되었읍니다.", false);
    case 200: return Failed("Test failed - Errors in the archive.");
    case 210: return Failed("No files ended up being tested in the archive.");
    case 240: return Failed("프로그램이 정상적으로 설치되지 않았읍니다.");
    case 280: return Failed("Problem with the temporary file.");
    case 290: return Failed("Problem reading from file while " + w + ".");
    case 300: return Failed("Problem writing to file while " + w + ".");
    case 350: return Failed("Attempt to remove parent directory.");
    case 370: return Failed("Names repeated in archive after discarding pathnames.");
    case 380:
      return Failed("Could not update the Zip archive date. Archive only contains directories or is empty.");
    case 400: return Failed("Could not access the Zip file or one of the files to process.");
    case 410: return Failed("Attempt to work with a multiple-disk Zip archive, but not in multidisk mode.");
    case 420: return Failed("Wrong disk was inserted too many times.");
    case 430: return Failed("Function not supported in multidisk mode.");
    case 440: return Failed("Could not open the self-extractor binary.");
    case 450: return Failed("Could not open the self-extractor configuration file");
    case 460: return Failed("Invalid command parameter passed to an Xceed Zip event.");
    case 470: return Failed("Not enough space on first disk to write self-extractor.");
    case 490: return Failed("Invalid self-extractor binary version.");
    case 510: return Failed("Problem creating destination directory while " + w + ".");
    // Every positive code not listed, kOtherError (999) among them, falls here. For example,
    // Classify(999, "adding") fails with a message built around "adding".
    default: return Failed("An error occured while " + w + " the specified files.");
  }
}

}  // namespace tavrel::archive
