/*
 * Converts the core's code page 949 text to QString through the renderer's converter, and back
 * through UTF-8.
 */
#include "reports/ui/UiText.h"

#include "reports/render/QtTextMeasure.h"
#include "xbase/Cp949.h"

namespace tavrel::reports::ui {

QString FromCore(std::string_view text) { return render::FromCp949(text); }

std::string ToCore(const QString& text) { return Utf8ToCp949(text.toStdString()); }

}  // namespace tavrel::reports::ui
