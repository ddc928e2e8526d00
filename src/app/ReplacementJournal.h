// ReplacementJournal: replacing several files of one directory so that the
// next reader sees all the old files or all the new ones, never a mix, even
// when the program is killed half-way. The new files are written beside the
// old ones under names of their own; a journal naming every rename is then
// put in place in one step, the renames are made, and the journal removed.
// Whoever opens the directory next finishes the renames of a journal it finds.
//
// The caller holds the project (only one program writes its directory), so
// stale staged files and journals can be cleared without asking whose they
// are.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "xbase/File.h"
#include "xbase/Status.h"

namespace tavrel::app {

struct Replacement {
  std::filesystem::path staged;  // complete new content, in the target's directory
  std::filesystem::path target;  // the file it replaces (need not exist yet)
};

// The journal's file name, in the directory whose files it replaces.
extern const char kJournalName[];

// A name beside `target` for new content, free in its directory:
// "<name>.tavrel-new-<random>".
std::filesystem::path StagedNameFor(const std::filesystem::path& target);

// Copies `source` into `staged` through `fs` and syncs it.
Status WriteStagedCopy(xbase::FileSystem& fs, const std::filesystem::path& source,
                       const std::filesystem::path& staged);

// Replaces every target of `replacements` (all in `directory`) by its staged
// file. Before the journal is in place a failure removes the staged files and
// replaces nothing; after it, the renames are finished by the next
// FinishReplacements even if this call stops half-way.
Status ReplaceFiles(xbase::FileSystem& fs, const std::filesystem::path& directory,
                    const std::vector<Replacement>& replacements);

// Makes `directory` whole again after an interrupted ReplaceFiles: carries out
// the renames of a journal found there, then removes the journal, a journal
// left half-written, and every staged file no journal names. OK when there
// was nothing to do.
Status FinishReplacements(xbase::FileSystem& fs, const std::filesystem::path& directory);

// Removes the staged files for `target` left by saves that never finished
// (a single-file save replaces its file by renaming, without a journal).
void RemoveStaleStaged(xbase::FileSystem& fs, const std::filesystem::path& target);

}  // namespace tavrel::app
