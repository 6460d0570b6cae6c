#include "deep/build_server.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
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

// A short, steady name for `text`: FNV-1a, in hexadecimal.
std::string Hashed(std::string_view text) {
  std::uint64_t hash = std::accumulate(
      text.begin(), text.end(), std::uint64_t{14695981039346656037ULL},
      [](std::uint64_t sum, char c) {
        return (sum ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
      });
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string name(16, '0');
  for (char& digit : name) {
    digit = kDigits[hash >> 60];
    hash <<= 4;
  }
  return name;
}

}  // namespace

std::string CacheFolder() {
  std::error_code error;
#ifdef _WIN32
  if (const std::optional<std::string> local =
          utf8::GetVariable("LOCALAPPDATA");
      local && utf8::Path(*local).is_absolute()) {
    return utf8::Text(utf8::Path(*local) / "listcheck");
  }
#else
  // As the XDG base directories say: a relative one is to be ignored.
  if (const std::optional<std::string> cache =
          utf8::GetVariable("XDG_CACHE_HOME");
      cache && utf8::Path(*cache).is_absolute()) {
    return utf8::Text(utf8::Path(*cache) / "listcheck");
  }
  if (const std::optional<std::string> home = utf8::GetVariable("HOME");
      home && utf8::Path(*home).is_absolute()) {
    return utf8::Text(utf8::Path(*home) / ".cache" / "listcheck");
  }
#endif
  return utf8::Text(std::filesystem::temp_directory_path(error) /
                    "listcheck-cache");
}

BuiltServer BuildServer(const std::string& folder, bool sanitize,
                        const std::string& header,
                        const std::string& list_namespace, Progress& progress) {
  BuiltServer built;
  std::error_code error;
  const std::filesystem::path given = utf8::Path(folder);
  if (!std::filesystem::is_directory(given, error)) {
    built.words = "nem mappa";
    return built;
  }
  const std::string absolute =
      utf8::Text(std::filesystem::absolute(given, error).lexically_normal());
  // One folder of builds for each kit, so that another version or another
  // source tree never reuses this one's.
  const std::string cache = CacheFolder();
  kit::Kit kit = kit::FindKit(cache);
  const std::filesystem::path builds =
      utf8::Path(cache) /
      (std::string(LISTCHECK_VERSION) + "-" + Hashed(kit.source));
  std::filesystem::create_directories(builds, error);
  kit.build_jobs = static_cast<int>(kit::AvailableCores());
  kit.header = header;
  kit.list_namespace = list_namespace;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(kBuildTimeoutMs);
  std::vector<std::string> options;
  if (sanitize) {
    // Every part with the sanitizers, with lines in their reports.
    options = {"-DLISTCHECK_SANITIZE=ON", "-DCMAKE_BUILD_TYPE=Debug"};
  } else {
    progress.Say("a közös részek fordítása…");
    // This program is the judge.
    kit.parts = kit::BuildParts(kit, utf8::Text(builds / "parts"), false,
                                kBuildTimeoutMs);
  }
  const std::string tree =
      utf8::Text(builds / (Hashed(absolute) + (sanitize ? "-sanitize" : "")));
  progress.Say("a lista-típus fordítása…");
  const kit::Ran ran = kit::BuildFolder(kit, absolute, tree,
                                        {"listcheck-serve"}, options, deadline);
  progress.Clear();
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
