#include "kit/build.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <sched.h>
#endif

#include "kit/lock.h"
#include "kit/unpack.h"
#include "model/picture.h"
#include "utf8/paths.h"
#include "utf8/system.h"

namespace kit {
namespace {

// How many folders below a submission's own its files are looked for.
constexpr int kNestedDepth = 3;

// What a tree's last successful configure was given, beside its cache.
constexpr std::string_view kConfiguredFile = "listcheck-configured.txt";

// Ninja where it is on the PATH, as a folder's build costs less machine
// time with it than with Makefiles, which start CMake anew for most steps;
// "" (CMake's choice) otherwise, and where the user chose with
// CMAKE_GENERATOR. Not on Windows, where Ninja finds Visual Studio's
// compiler only in its developer prompt.
std::string ChooseGenerator() {
#ifdef _WIN32
  return "";
#else
  if (utf8::GetVariable("CMAKE_GENERATOR")) return "";
  return FindOnPath("ninja").empty() ? "" : "Ninja";
#endif
}

// Configures a build of the kit in `build` with `options`, unless its last
// configure had the same, and builds `targets` in it, by `deadline`.
Ran Build(const Kit& kit, const std::string& build,
          const std::vector<std::string>& options,
          const std::vector<std::string>& targets,
          std::chrono::steady_clock::time_point deadline) {
  // No optimisation, as a user builds it (Debug, for a generator of several
  // configurations): an optimiser may drop a loop without side effects, and
  // with it the hang a student must see.
  std::vector<std::string> configure = {
      "cmake", "-S", kit.source, "-B", build, "-DLISTCHECK_TESTS=OFF"};
  if (!kit.generator.empty()) {
    configure.insert(configure.end(), {"-G", kit.generator});
  }
  configure.insert(configure.end(), options.begin(), options.end());
  if (!kit.launcher.empty()) {
    configure.push_back("-DCMAKE_C_COMPILER_LAUNCHER=" + kit.launcher);
    configure.push_back("-DCMAKE_CXX_COMPILER_LAUNCHER=" + kit.launcher);
  }
  std::string said;
  for (const std::string& word : configure) said += word + "\n";
  const std::filesystem::path tree = utf8::Path(build);
  const std::filesystem::path configured = tree / kConfiguredFile;
  std::error_code error;
  Ran ran;
  TreeLock lock;
  if (!LockTree(tree, deadline, lock)) {
    ran.started = true;
    ran.timed_out = std::chrono::steady_clock::now() >= deadline;
    ran.output =
        ran.timed_out
            ? "listcheck: egy másik futás a határidőig fordította "
              "ugyanezt: " +
                  build + "\n"
            : "listcheck: a fordítás fája nem zárható le: " + build + "\n";
    return ran;
  }
  if (std::filesystem::exists(tree / "CMakeCache.txt", error) &&
      WholeFile(configured) == said) {
    ran.started = true;
    ran.status = 0;
  } else {
    std::filesystem::remove(configured, error);
    ran = RunCommand(configure, "", Remaining(deadline));
    if (Succeeded(ran)) {
      std::ofstream(configured, std::ios::binary) << said;
    }
  }
  if (Succeeded(ran)) {
    std::vector<std::string> command = {
        "cmake",    "--build", build,     "-j", std::to_string(kit.build_jobs),
        "--config", "Debug",   "--target"};
    command.insert(command.end(), targets.begin(), targets.end());
#ifdef _WIN32
    // MSBuild keeps its nodes for later builds unless told, and another
    // job's build may be one of them: a node would then be ended with the
    // job of the command that started it.
    if (WholeFile(tree / "CMakeCache.txt")
            .find("\nCMAKE_GENERATOR:INTERNAL=Visual Studio") !=
        std::string::npos) {
      command.insert(command.end(), {"--", "/nodeReuse:false"});
    }
    // Each tree's own PDB server (Visual Studio's compiler starts one): a
    // server shared with another job's build would be ended with this
    // command's job, and that build with it.
    command.insert(command.begin(), {"cmake", "-E", "env",
                                     "_MSPDBSRV_ENDPOINT_=listcheck-" +
                                         std::to_string(_getpid()) + "-" +
                                         utf8::Text(tree.filename())});
#endif
    ran = RunCommand(command, "", Remaining(deadline));
  }
  return ran;
}

// A path that CMake and the compilers take as it is: CMake splits a path at
// ';', and a control character or a quote goes wrong on a command line.
bool PlainPath(std::string_view path) {
  return std::ranges::none_of(path, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
#ifdef _WIN32
    constexpr bool kBackslashIsPlain = true;  // the folders' separator
#else
    constexpr bool kBackslashIsPlain = false;
#endif
    return byte < 0x20 || byte == 0x7F || c == ';' || c == '"' || c == '$' ||
           c == '`' || (c == '\\' && !kBackslashIsPlain);
  });
}

// Whether `folder` holds a list type's files itself: a header or a source.
bool HoldsListFiles(const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string extension = utf8::Text(entry.path().extension());
    if (entry.is_regular_file(error) &&
        (extension == ".h" || extension == ".hh" || extension == ".hpp" ||
         extension == ".c" || extension == ".cc" || extension == ".cpp" ||
         extension == ".cxx")) {
      return true;
    }
  }
  return false;
}

// Where a submission's files are: the folder itself, or, as course systems
// deliver them, the one folder below it that holds them, down to
// kNestedDepth levels; a Mac's __MACOSX and hidden folders do not count.
std::filesystem::path ListFolderIn(std::filesystem::path folder) {
  for (int depth = 0; depth < kNestedDepth && !HoldsListFiles(folder);
       ++depth) {
    std::error_code error;
    std::vector<std::filesystem::path> below;
    for (const auto& entry :
         std::filesystem::directory_iterator(folder, error)) {
      const std::string name = utf8::Text(entry.path().filename());
      if (entry.is_directory(error) && name != "__MACOSX" &&
          !name.starts_with('.')) {
        below.push_back(entry.path());
      }
    }
    if (below.size() != 1) break;
    folder = below.front();
  }
  return folder;
}

// The archives in `folder`, by name.
std::vector<std::filesystem::path> ArchivesIn(
    const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> archives;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && IsArchive(entry.path())) {
      archives.push_back(entry.path());
    }
  }
  std::ranges::sort(archives);
  return archives;
}

// The list type's folder to build: itself or the one below it that holds
// the files; where neither holds any but there is one archive, what that
// unpacks to in `build`; and where that path is not plain, a copy of it in
// `build` under a plain name. "" where the archive is refused, and
// `refused` says why.
std::string FolderToBuild(const std::string& given, const std::string& build,
                          std::string& refused) {
  std::filesystem::path folder = ListFolderIn(utf8::Path(given));
  if (!HoldsListFiles(folder)) {
    const std::vector<std::filesystem::path> archives = ArchivesIn(folder);
    if (archives.size() > 1) {
      refused = "a mappában több tömörített fájl van, és egy sem a forrás: " +
                utf8::Text(archives[0].filename()) + ", " +
                utf8::Text(archives[1].filename());
      return "";
    }
    if (archives.size() == 1) {
      const std::filesystem::path unpacked = utf8::Path(build) / "unpacked";
      // Unpacked again only when the archive changed: files written anew
      // would be compiled anew.
      std::error_code error;
      const std::filesystem::path stamp = utf8::Path(build) / "unpacked.txt";
      const std::string archive =
          utf8::Text(archives.front()) + "\n" +
          std::to_string(std::filesystem::file_size(archives.front(), error)) +
          "\n" +
          std::to_string(
              std::filesystem::last_write_time(archives.front(), error)
                  .time_since_epoch()
                  .count()) +
          "\n";
      if (WholeFile(stamp) != archive ||
          !std::filesystem::is_directory(unpacked, error)) {
        std::filesystem::remove(stamp, error);
        refused = Unpack(archives.front(), unpacked);
        if (!refused.empty()) return "";
        std::ofstream(stamp, std::ios::binary) << archive;
      }
      folder = ListFolderIn(unpacked);
    }
  }
  std::string absolute = utf8::Text(folder);
  if (PlainPath(absolute)) return absolute;
  const std::filesystem::path copy = utf8::Path(build) / "submission";
  std::error_code error;
  std::filesystem::remove_all(copy, error);
  std::filesystem::create_directories(copy, error);
  std::filesystem::copy(folder, copy,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::skip_symlinks,
                        error);
  return utf8::Text(copy);
}

// What a compiler cache serves: a folder built again. With paths below
// `work` made relative, a later run in another work folder finds them too.
// Its depend mode reads the compiler's list of headers instead of running
// the preprocessor first, which a new folder's files, not yet in the cache,
// would pay for nothing. Settings the user made stay.
void SetUpCache(const std::string& work) {
  std::error_code error;
  utf8::SetVariableUnlessSet(
      "CCACHE_BASEDIR",
      utf8::Text(std::filesystem::absolute(utf8::Path(work), error)));
  utf8::SetVariableUnlessSet("CCACHE_DEPEND", "true");
}

}  // namespace

FolderSettings ReadFolderSettings(std::string_view text,
                                  FolderSettings defaults) {
  FolderSettings settings = std::move(defaults);
  // A header's plain name, and a namespace's name with its "::"s.
  const auto name = [](std::string_view word, bool header) {
    return !word.empty() && word != "." && word != ".." &&
           std::ranges::all_of(word, [header](char c) {
             return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
                    c == '_' || (header ? c == '.' || c == '-' : c == ':');
           });
  };
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    line = line.substr(0, line.find('#'));
    while (!line.empty() &&
           std::isspace(static_cast<unsigned char>(line.back())) != 0) {
      line.remove_suffix(1);
    }
    while (!line.empty() &&
           std::isspace(static_cast<unsigned char>(line.front())) != 0) {
      line.remove_prefix(1);
    }
    if (line.empty()) continue;
    auto [key, value] = model::FirstWord(line);
    while (value.starts_with(' ') || value.starts_with('\t')) {
      value.remove_prefix(1);
    }
    if (key == "header" && name(value, true)) {
      settings.header = std::string(value);
    } else if (key == "namespace" && name(value, false)) {
      settings.list_namespace = std::string(value);
    } else if (key == "text" &&
               (value == "length-first" || value == "nul-terminated")) {
      settings.text = std::string(value);
    } else if (settings.error.empty()) {
      settings.error = std::string(kFolderSettings) + ": \"" +
                       std::string(line) + "\" nem érthető (header NÉV, " +
                       "namespace NÉV, text length-first vagy text " +
                       "nul-terminated)";
    }
  }
  return settings;
}

std::string ThisProgram() {
#ifdef _WIN32
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(),
                                 static_cast<DWORD>(path.size())));
  return utf8::Text(std::filesystem::path(path));
#else
  std::error_code error;
  return utf8::Text(std::filesystem::read_symlink("/proc/self/exe", error));
#endif
}

std::string KitSource() {
  const std::filesystem::path program = utf8::Path(ThisProgram());
#ifdef _WIN32
  const std::filesystem::path prefix = program.parent_path();
#else
  const std::filesystem::path prefix = program.parent_path().parent_path();
#endif
  const std::filesystem::path installed = prefix / "share" / "listcheck";
  std::error_code error;
  if (!program.empty() &&
      std::filesystem::is_regular_file(installed / "CMakeLists.txt", error)) {
    return utf8::Text(installed);
  }
  return LISTCHECK_KIT_SOURCE;
}

std::string FindOnPath(std::string_view name) {
  const std::optional<std::string> path = utf8::GetVariable("PATH");
  if (!path) return "";
#ifdef _WIN32
  constexpr char kSeparator = ';';
  const std::string file = std::string(name) + ".exe";
#else
  constexpr char kSeparator = ':';
  const std::string file(name);
#endif
  std::string_view rest = *path;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(kSeparator), rest.size());
    const std::filesystem::path candidate =
        utf8::Path(rest.substr(0, end)) / file;
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) {
      return utf8::Text(candidate);
    }
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return "";
}

unsigned AvailableCores() {
  unsigned cores = std::max(1U, std::thread::hardware_concurrency());
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    cores = std::max(1, CPU_COUNT(&set));
  }
  // cgroup v2: "QUOTA PERIOD", or "max PERIOD" for none.
  std::ifstream limit("/sys/fs/cgroup/cpu.max");
  std::string quota;
  double period = 0;
  if (limit >> quota >> period && quota != "max" && period > 0) {
    const double share = std::strtod(quota.c_str(), nullptr) / period;
    if (share > 0) {
      cores = std::min(cores,
                       std::max(1U, static_cast<unsigned>(std::ceil(share))));
    }
  }
#endif
  return cores;
}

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

std::string WithoutFolder(const std::string& text, const std::string& folder) {
  if (folder.empty()) return text;  // "/" would shorten every path
  const std::filesystem::path path = utf8::Path(folder);
  std::string out = text;
  // Both as CMake writes it (with slashes) and as the platform does.
  std::string with_slashes = utf8::Text(path);
  std::ranges::replace(with_slashes, '\\', '/');
  const std::string native =
      utf8::Text(path) +
      std::string(
          1, static_cast<char>(std::filesystem::path::preferred_separator));
  for (const std::string& prefix : {with_slashes + "/", native}) {
    // Only where a path begins: not inside another one.
    for (std::size_t at = out.find(prefix); at != std::string::npos;
         at = out.find(prefix, at)) {
      const char before = at == 0 ? ' ' : out[at - 1];
      if (std::string_view(" \t\n\"'(=").find(before) ==
          std::string_view::npos) {
        at += prefix.size();
        continue;
      }
      out.erase(at, prefix.size());
    }
  }
  return out;
}

std::string ArchiveToUnpack(const std::string& folder) {
  const std::filesystem::path below = ListFolderIn(utf8::Path(folder));
  if (HoldsListFiles(below)) return "";
  const std::vector<std::filesystem::path> archives = ArchivesIn(below);
  return archives.size() == 1 ? utf8::Text(archives.front()) : "";
}

bool HoldsNoFile(const std::string& folder) {
  std::error_code error;
  for (auto entry = std::filesystem::recursive_directory_iterator(
           utf8::Path(folder),
           std::filesystem::directory_options::skip_permission_denied, error);
       !error && entry != std::filesystem::recursive_directory_iterator();
       entry.increment(error)) {
    if (!entry->is_directory(error)) return false;
  }
  return !error;
}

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

std::string BuildsOf(const Kit& kit, const std::string& cache) {
  return utf8::Text(utf8::Path(cache) / (std::string(LISTCHECK_VERSION) + "-" +
                                         Hashed(kit.source)));
}

std::string PartsOf(const Kit& kit, const std::string& cache) {
  // A tree keeps the compilers of its first configure, and a folder built
  // by one compiler takes no precompiled header of another's.
  std::string compilers = kit.generator;
  for (const char* variable : {"CXX", "CC"}) {
    compilers += "\n" + utf8::GetVariable(variable).value_or("");
  }
  return utf8::Text(utf8::Path(BuildsOf(kit, cache)) /
                    ("parts-" + Hashed(compilers)));
}

Kit FindKit(const std::string& work) {
  Kit kit;
  kit.source = KitSource();
  kit.launcher = FindOnPath("ccache");
  kit.generator = ChooseGenerator();
  if (!kit.launcher.empty()) SetUpCache(work);
#ifdef _WIN32
  // MSBuild keeps its nodes for the next build, which another job's may be:
  // a node would then be ended with the job of the command that started it.
  utf8::SetVariableUnlessSet("MSBUILDDISABLENODEREUSE", "1");
#endif
  return kit;
}

std::string ProgramPath(const std::string& build, const std::string& folder,
                        const std::string& name) {
#ifdef _WIN32
  const std::string file = name + ".exe";
#else
  const std::string& file = name;
#endif
  const std::filesystem::path path = utf8::Path(build) / folder;
  std::error_code error;
  if (!std::filesystem::exists(path / file, error) &&
      std::filesystem::exists(path / "Debug" / file, error)) {
    return utf8::Text(path / "Debug" / file);
  }
  return utf8::Text(path / file);
}

Ran BuildFolder(const Kit& kit, const std::string& folder,
                const std::string& build,
                const std::vector<std::string>& targets,
                const std::vector<std::string>& options,
                std::chrono::steady_clock::time_point deadline) {
  std::error_code error;
  const std::string absolute = utf8::Text(
      std::filesystem::absolute(utf8::Path(folder), error).lexically_normal());
  std::string why;
  const std::string to_build = FolderToBuild(absolute, build, why);
  const FolderSettings settings =
      ReadFolderSettings(WholeFile(utf8::Path(to_build) / kFolderSettings),
                         {kit.header, kit.list_namespace, "", ""});
  if (why.empty()) why = settings.error;
  if (!why.empty()) {
    Ran refused;
    refused.started = true;
    refused.status = 1;
    refused.output = why + "\n";
    return refused;
  }
  // The kit's own list/ is the default list type, not a folder to take.
  // Both are given even when empty: a kept tree has them in its cache from
  // the build before.
  const std::filesystem::path own_list = utf8::Path(kit.source) / "list";
  const bool own =
      std::filesystem::equivalent(utf8::Path(absolute), own_list, error);
  std::vector<std::string> all = {
      "-DLISTCHECK_LIST_DIR=" + (own ? std::string() : to_build),
      "-DLISTCHECK_PARTS_FROM=" + kit.parts,
      "-DLISTCHECK_LIST_HEADER=" + settings.header,
      "-DLISTCHECK_LIST_NAMESPACE=" + settings.list_namespace,
      "-DLISTCHECK_LIST_TEXT=" + settings.text};
  all.insert(all.end(), options.begin(), options.end());
  Ran ran = Build(kit, build, all, targets, deadline);
  // The compiler names the folder's files by where they were built; the
  // student knows them by their names in the submission.
  ran.output = WithoutFolder(WithoutFolder(ran.output, to_build), absolute);
  return ran;
}

std::string BuildParts(const Kit& kit, const std::string& build,
                       bool with_judge, int timeout_ms) {
  std::vector<std::string> targets = {"listcheck_parts"};
  if (with_judge) targets.emplace_back("listcheck-deep");
  const Ran ran = Build(
      kit, build, {"-DLISTCHECK_GRADE=OFF"}, targets,
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms));
  if (!Succeeded(ran)) return "";
  std::error_code error;
  return utf8::Text(std::filesystem::absolute(utf8::Path(build), error));
}

}  // namespace kit
