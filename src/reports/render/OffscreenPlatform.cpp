/*
 * Sets QT_QPA_PLATFORM to offscreen only when it, DISPLAY and WAYLAND_DISPLAY are all unset or
 * empty; an existing choice always wins.
 */
#include "reports/render/OffscreenPlatform.h"

#include <cstdlib>

namespace tavrel::reports::render {

void UseOffscreenWithoutDisplay() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace tavrel::reports::render
