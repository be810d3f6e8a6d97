// What a run leaves behind when it is killed (SIGKILL, a crash, the power):
// its private directories in the temporary folder, and an output's
// temporary file beside the output. Each carries its owner's tag, the
// process id and start time ("<pid>.<start>"), so that a later run can tell
// a process that is gone, whose leftovers it removes, from a live one (or
// one whose id was taken again), whose it never touches. POSIX only: on
// Windows the names carry no tag and nothing is cleared.
#pragma once

#include <filesystem>
#include <string>

namespace fileimport {

// This process's tag; "<pid>.0" where the start time cannot be read.
const std::string& OwnProcessTag();

// Whether the process of `tag` has ended: its id is free, or taken by a
// process that started at another time. False when that cannot be told.
bool TaggedProcessIsGone(const std::string& tag);

// Removes, with all in them, the directories in `directory` named
// `prefix` + "-" + a tag + "-..." whose process is gone (and that are this
// user's). Errors are ignored: leftovers are cleared as far as possible.
void ClearLeftoverDirectories(const std::filesystem::path& directory,
                              const std::string& prefix) noexcept;

// Removes the regular files in `directory` whose names hold `marker` + a
// tag + "-" of a process that is gone (and that are this user's).
void ClearLeftoverFiles(const std::filesystem::path& directory, const std::string& marker) noexcept;

// The same for the second names under which a run kept the files it was
// replacing (`marker` + a tag + "-..." after the file's name), but only where
// the file's own name is taken again: a kept file whose name is free may be
// the only copy of the user's file, and stays.
void ClearLeftoverKeptFiles(const std::filesystem::path& directory,
                            const std::string& marker) noexcept;

}  // namespace fileimport
