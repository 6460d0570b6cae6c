// Building the programs of the kit against a list type in a folder, as a
// user builds them: the grading command does it for each folder of a
// class, listcheck-deep for the folder it is given. Where the kit is, the
// tools it builds with, and one folder's configure and build.

#ifndef LISTCHECK_KIT_BUILD_H_
#define LISTCHECK_KIT_BUILD_H_

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "kit/run.h"

namespace kit {

// Where the kit is and how to build with it.
struct Kit {
  std::string source;     // the project's sources (CMakeLists.txt)
  std::string launcher;   // a compiler cache, "" for none
  std::string generator;  // CMake's generator, "" for its own choice
  int build_jobs = 2;     // compilers for one folder's build
  // The header that declares the list type and the namespace it is in,
  // for every folder ("": the folder's list.h or only header, and the
  // namespace the probe finds); a folder's kFolderSettings file overrides.
  std::string header;
  std::string list_namespace;
  // A build of the parts that do not depend on the list type (BuildParts),
  // which every folder links; "" where each folder builds them itself.
  std::string parts;
};

// The file in a submission's folder that names its header and namespace,
// and how a char array ElementText holds its text, a setting a line:
// "header lista.h", "namespace lista", "text nul-terminated" (or
// "text length-first"); '#' begins a comment.
inline constexpr std::string_view kFolderSettings = "listcheck.conf";

// A folder's own settings: its file's, else the kit's.
struct FolderSettings {
  std::string header;
  std::string list_namespace;
  std::string text;   // "", "length-first" or "nul-terminated"
  std::string error;  // a line of the file that could not be taken
};

// Reads the text of a kFolderSettings file over `defaults`.
FolderSettings ReadFolderSettings(std::string_view text,
                                  FolderSettings defaults);

// A short, steady name for `text`, for a folder.
std::string Hashed(std::string_view text);

// The folder below which the builds are kept: the user's cache.
std::string CacheFolder();

// The builds of `kit` below `cache`: one folder for each version and
// source tree, so that another never reuses this one's; and in it the
// build of the parts every folder links, which listcheck-deep and
// listcheck-grade share, one for each choice of compilers (CXX and CC).
std::string BuildsOf(const Kit& kit, const std::string& cache);
std::string PartsOf(const Kit& kit, const std::string& cache);

// `text` with the paths that begin with `folder` made relative to it:
// "/home/anna/lista/list.cpp:44:5:" becomes "list.cpp:44:5:".
std::string WithoutFolder(const std::string& text, const std::string& folder);

// The archive the build of the submission in `folder` would unpack, its
// only source: "" where there is none.
std::string ArchiveToUnpack(const std::string& folder);

// Returns true when `folder` and the folders below it hold no file: a
// submission with nothing handed in.
bool HoldsNoFile(const std::string& folder);

// This program's own file.
std::string ThisProgram();

// The kit's sources: installed with the program (share/listcheck below its
// prefix; on Windows, below the program's own folder, as the zip is flat),
// else the source tree it was built in.
std::string KitSource();

// The program `name` (without ".exe") on the PATH, "" when there is none.
std::string FindOnPath(std::string_view name);

// The processors this process may use: on Linux those of its affinity,
// and no more than its cgroup's quota of processor time (a container's
// or a CI job's share); elsewhere the machine's.
unsigned AvailableCores();

// The kit found from this program, with the compiler cache and the
// generator that build a folder fastest here. Where there is a compiler
// cache, it is set up to serve builds below `work` in any later run too.
Kit FindKit(const std::string& work);

// Where a build put the program `name` (without ".exe") of the kit's
// folder `folder`: there, or below it in Debug/, where a generator for
// several configurations (Visual Studio's) puts it.
std::string ProgramPath(const std::string& build, const std::string& folder,
                        const std::string& name);

// Configures and builds `targets` for the list type in `folder` (or, as
// course systems deliver it, the one folder below it that holds the
// files), in the tree `build`, with the kit's settings, the folder's own
// kFolderSettings and the CMake `options`, by `deadline`. A tree that was
// configured the same way before is only built: CMake configures again by
// itself where the kit or the folder's headers changed.
Ran BuildFolder(const Kit& kit, const std::string& folder,
                const std::string& build,
                const std::vector<std::string>& targets,
                const std::vector<std::string>& options,
                std::chrono::steady_clock::time_point deadline);

// Builds the libraries of the parts that do not depend on the list type,
// and the judge with them where `with_judge`, in `build`, within
// `timeout_ms`. Gives that folder, to be the kit's `parts`, or "" when the
// build failed: each folder then builds them itself, and a fault shows in
// the folders' own build logs.
std::string BuildParts(const Kit& kit, const std::string& build,
                       bool with_judge, int timeout_ms);

}  // namespace kit

#endif  // LISTCHECK_KIT_BUILD_H_
