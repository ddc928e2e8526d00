// tavrel-mkbundle: writes the update file from tavrel-setup, the archive
// library and Setting.ZIP; run by the build.
#include <cstdio>

#include "installer/SetupBundle.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: tavrel-mkbundle TAVREL_SETUP LIBPARCEL32 SETTING_ZIP OUT\n");
    return 2;
  }
  tavrel::Status status = tavrel::installer::WriteSetupBundle(argv[1], argv[2], argv[3], argv[4]);
  if (!status.ok()) {
    std::fprintf(stderr, "tavrel-mkbundle: %s\n", status.message().c_str());
    return 1;
  }
  return 0;
}
