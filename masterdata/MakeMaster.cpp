// tavrel-mkmaster: lays out a program directory with the master table
// templates; run by the build for build/stage and by packaging.
#include <cstdio>

#include "data/MasterTemplates.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tavrel-mkmaster PROGRAM_DIRECTORY\n");
    return 2;
  }
  tavrel::Status status = tavrel::data::WriteProgramDirectory(argv[1]);
  if (!status.ok()) {
    std::fprintf(stderr, "tavrel-mkmaster: %s\n", status.message().c_str());
    return 1;
  }
  return 0;
}
