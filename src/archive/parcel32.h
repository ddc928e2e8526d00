/* parcel32: the archive library of Tavrel — creates ZIP archives, extracts,
 * deletes and lists their members. A C interface, loaded by name.
 *
 * Strings: NUL-terminated byte strings in code page 949 (paths and member
 * names as the program holds them); NULL and "" mean the same. Every call
 * does one whole operation and keeps no state but the host installed with
 * ParcelSetHost. Results: 0 done (warnings included), 2 failed; by then the
 * library has shown its message through the host.
 */
#ifndef TAVREL_PARCEL32_H_
#define TAVREL_PARCEL32_H_

#include <stdint.h>

#if defined(PARCEL32_BUILD)
#define PARCEL32_EXPORT __attribute__((visibility("default")))
#else
#define PARCEL32_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Icons of a message: 0 information, 1 error. Titles are "Information" and
 * "Error". */
typedef void (*ParcelMessageFunction)(void* context, const char* text, const char* title, int32_t icon);

/* The progress display of one operation: called with state 0 when it starts
 * (caption given, visible telling whether to show it), 1 for each change of
 * the overall percentage (0..100), 2 when it ends. */
typedef void (*ParcelProgressFunction)(void* context, int32_t state, const char* caption, int32_t visible,
                                       int32_t percent);

/* Installs the host's message and progress functions (either may be NULL:
 * messages then go to standard error as UTF-8, progress nowhere). */
PARCEL32_EXPORT void ParcelSetHost(ParcelMessageFunction message, ParcelProgressFunction progress,
                                   void* context);

/* Adds the first `file_count` of `file_paths` to the archive (created when
 * missing), each under its file name without directories; a member of the
 * same name is replaced. Files with the extensions .ZIP .LZH .ARC .ARJ .ZOO
 * are stored, the others compressed at level 6. A new archive is written
 * beside its name and renamed into place when complete, its members
 * compressed in pieces on every core and written in order. The default
 * caption is "압축 하기 - " + the archive's file name. */
PARCEL32_EXPORT int32_t ZipCreateRtn(int32_t show_window, const char* caption, const char* archive_path,
                                     const char* const* file_paths, int32_t file_count);

/* Extracts the member named `member_name` (compared by file name, without
 * regard to ASCII case), or every member when it is empty, straight into
 * `target_dir` whatever directories the stored names carry, replacing
 * existing files. `member_name` may also hold several names, one per line,
 * and names may hold the wildcards "*" (any run of bytes) and "?" (any
 * one byte): "*.DB?\n*.CDX" takes every table, memo and index file.
 *
 * Nothing is written when the archive declares more than any archive of
 * Tavrel holds: more than 1,000 entries, a member over 1 GiB, more than
 * 2 GiB in all, or a member (or all of them together) of 1 MiB or more
 * compressed better than 500:1. That fails as a damaged archive; members
 * that do not fit into the free space of the target fail as a full disk.
 * A member whose data runs past its declared size fails as damaged as soon
 * as it does, and so does a member stored as a symbolic link. Members are written beside their final names (name +
 * ".unzipping") and put in place only when all of them are complete, so a
 * failed extraction leaves no member behind and no existing file replaced.
 *
 * The default caption is "압축 풀기 - " + the archive's file name. */
PARCEL32_EXPORT int32_t UnZipRtn(int32_t show_window, const char* caption, const char* archive_path,
                                 const char* member_name, const char* target_dir);

/* Deletes the first `count` of `member_names` from the archive. */
PARCEL32_EXPORT int32_t DeleteZipRtn(const char* archive_path, const char* const* member_names,
                                     int32_t count);

/* A list of member names, owned by the caller: one block holding the count,
 * the pointers and the strings. Release it with ParcelFreeNameList. */
typedef struct ParcelNameList {
  int32_t count;
  const char* const* names;
} ParcelNameList;

/* Returns the number of members of the archive and sets *names to a new list
 * of their stored names in archive order (NULL when the archive cannot be
 * read: then 0 is returned and no message shown). `names` may be NULL. */
PARCEL32_EXPORT int32_t ZipFileCountRtn(const char* archive_path, ParcelNameList** names);

PARCEL32_EXPORT void ParcelFreeNameList(ParcelNameList* list);

#ifdef __cplusplus
}
#endif

#endif /* TAVREL_PARCEL32_H_ */
