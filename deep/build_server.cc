/*
 * Turns a folder holding a list type into a server program. It checks the folder, picks a build
 * tree for it in the user's cache, has the kit build the target there, and returns the program's
 * path or the words that say why there is none. Each early return leaves `server` empty, and that
 * is how the caller tells failure from success.
 */
#include "deep/build_server.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/build.h"
#include "kit/run.h"
#include "utf8/paths.h"
#include "utf8/system.h"

namespace deep {
namespace {

// A build that passes this has hung: the first one of a slow machine
// builds every part in a few minutes.
constexpr int kBuildTimeoutMs = 30 * 60 * 1000;

}  // namespace

BuiltServer BuildServer(const std::string& folder, bool sanitize,
                        const std::string& header,
                        const std::string& list_namespace, Progress& progress) {
  BuiltServer built;
  std::error_code error;
  // The error_code overloads do not throw: a path that cannot be examined simply counts as no
  // folder.
  const std::filesystem::path given = utf8::Path(folder);
  if (!std::filesystem::is_directory(given, error)) {
    built.words = "nem mappa";
    return built;
  }
  // Absolute and normalized, since the tree's name is a hash of this text: `x` and `./x` must lead
  // to the same tree.
  const std::string absolute =
      utf8::Text(std::filesystem::absolute(given, error).lexically_normal());
  if (kit::HoldsNoFile(absolute)) {
    built.words = "üres mappa, nincs mit ellenőrizni";
    return built;
  }
  const std::string cache = kit::CacheFolder();
  kit::Kit kit = kit::FindKit(cache);
  const std::filesystem::path builds = utf8::Path(kit::BuildsOf(kit, cache));
  std::filesystem::create_directories(builds, error);
  kit.build_jobs = static_cast<int>(kit::AvailableCores());
  kit.header = header;
  kit.list_namespace = list_namespace;
  // Set before the common parts are built, so the time they take is taken from the folder's own
  // build.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(kBuildTimeoutMs);
  std::vector<std::string> options;
  if (sanitize) {
    // Every part with the sanitizers, with lines in their reports.
    options = {"-DLISTCHECK_SANITIZE=ON", "-DCMAKE_BUILD_TYPE=Debug"};
  } else {
    progress.Say("a közös részek fordítása…");
    // This program is the judge.
    kit.parts =
        kit::BuildParts(kit, kit::PartsOf(kit, cache), false, kBuildTimeoutMs);
  }
  // The suffix gives the sanitized build a tree of its own, apart from the plain one with its
  // different options.
  const std::string tree = utf8::Text(
      builds / (kit::Hashed(absolute) + (sanitize ? "-sanitize" : "")));
  progress.Say("a lista-típus fordítása…");
  const kit::Ran ran = kit::BuildFolder(kit, absolute, tree,
                                        {"listcheck-serve"}, options, deadline);
  progress.Clear();
  // Asked first, so that a cmake that cannot be run is not reported as a list type that does not
  // compile.
  if (!ran.started) {
    built.words =
        "a cmake nem indítható; a mappát a CMake és egy C++20 "
        "fordító fordítja";
    return built;
  }
  if (!kit::Succeeded(ran)) {
    built.words = ran.timed_out ? "a fordítás nem ért véget" : "nem fordult le";
    built.log = kit::LastLines(ran.output, 40);
    return built;
  }
  built.server = kit::ProgramPath(tree, "deep", "listcheck-serve");
  return built;
}

}  // namespace deep
