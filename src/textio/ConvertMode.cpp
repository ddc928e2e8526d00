/*
 * Picks the progress caption by mode, ignoring letter case; any mode other than Restore or Save
 * keeps the design caption.
 */
#include "textio/ConvertMode.h"

#include "data/Interaction.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::textio {

std::string DesignCaption() { return data::Cp949Text("자료저장중"); }

std::string CaptionForMode(std::string_view mode) {
  if (xbase::EqualsIgnoringAsciiCase(mode, "Restore")) return data::Cp949Text("자료 불러오기");
  if (xbase::EqualsIgnoringAsciiCase(mode, "Save")) return data::Cp949Text("자료 저장하기");
  return DesignCaption();
}

}  // namespace tavrel::textio
