#include "grade/grade.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <process.h>
#endif

#include "grade/formats.h"
#include "grade/run.h"
#include "utf8/paths.h"

namespace grade {
namespace {

// How many folders below a submission's own its files are looked for.
constexpr int kNestedDepth = 3;

// The last `lines` lines of `text`.
std::string LastLines(const std::string& text, std::size_t lines) {
  std::size_t start = text.size();
  while (lines > 0 && start > 0) {
    start = text.rfind('\n', start - 1);
    if (start == std::string::npos) return text;
    if (start + 1 < text.size()) --lines;
  }
  return text.substr(start == 0 ? 0 : start + 1);
}

// The first word of `text`, and what follows the space after it.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view text) {
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return {text, {}};
  return {text.substr(0, space), text.substr(space + 1)};
}

// The whole of a small file, or "" when there is none.
std::string ReadFile(const std::string& path) {
  std::ifstream file(utf8::Path(path), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

int Remaining(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return static_cast<int>(
      std::max<std::chrono::milliseconds::rep>(left.count(), 1));
}

// Where the build put a program: in its folder, or below it in Debug/,
// where a generator for several configurations (Visual Studio's) puts it.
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
    auto [key, value] = FirstWord(line);
    while (value.starts_with(' ') || value.starts_with('\t')) {
      value.remove_prefix(1);
    }
    if (key == "header" && name(value, true)) {
      settings.header = std::string(value);
    } else if (key == "namespace" && name(value, false)) {
      settings.list_namespace = std::string(value);
    } else if (settings.error.empty()) {
      settings.error = std::string(kFolderSettings) + ": \"" +
                       std::string(line) + "\" nem érthető (header NÉV, " +
                       "namespace NÉV)";
    }
  }
  return settings;
}

void ReadResult(const std::string& file, int status, FolderResult& result) {
  constexpr std::string_view kHeader = "listcheck-deep-result 1\n";
  if (!file.starts_with(kHeader)) {
    result.deep = Deep::kFailedToRun;
    return;
  }
  std::string lines;
  bool deep_said = false;
  for (std::size_t at = kHeader.size(); at < file.size();) {
    const std::size_t end = std::min(file.find('\n', at), file.size());
    const std::string_view line(file.data() + at, end - at);
    at = end + 1;
    const auto [key, value] = FirstWord(line);
    if (key == "axiom") {
      // "N OUTCOME LINE"
      const auto [number, rest] = FirstWord(value);
      const auto [outcome, text] = FirstWord(rest);
      for (std::size_t i = 0; i < kAxioms.size(); ++i) {
        if (number != std::to_string(kAxioms[i])) continue;
        if (outcome == "holds") {
          result.verdicts[i] = Verdict::kHolds;
        } else if (outcome == "fails") {
          result.verdicts[i] = Verdict::kFails;
        } else if (outcome == "unfinished") {
          result.verdicts[i] = Verdict::kUnfinished;
          result.unfinished = std::string(text);
        }
      }
      if (!text.empty()) lines += std::string(text) + "\n";
    } else if (key == "deep") {
      deep_said = true;
      result.deep = value == "agrees"    ? Deep::kAgrees
                    : value == "differs" ? Deep::kDiffers
                    : value == "hung"    ? Deep::kHung
                    : value == "crashed" ? Deep::kCrashed
                                         : Deep::kFailedToRun;
    } else if (key == "fault") {
      result.deep_fault = std::string(value);
    } else if (key == "rule") {
      result.deep_rule = std::string(value);
    } else if (key == "checked") {
      result.deep_checked = std::string(value);
    } else if (key == "step") {
      result.deep_program += "  " + std::string(value) + "\n";
    }
  }
  result.bench_report = lines;
  // The file and the status say the same, or the run is not believed.
  const bool agrees = result.deep == Deep::kAgrees;
  if (!deep_said || (agrees && status != 0) ||
      (!agrees && result.deep != Deep::kFailedToRun && status != 1)) {
    result.deep = Deep::kFailedToRun;
  }
}

bool AllHold(const FolderResult& result) {
  return result.built && result.deep == Deep::kAgrees &&
         std::ranges::all_of(result.verdicts, [](Verdict verdict) {
           return verdict == Verdict::kHolds;
         });
}

namespace {

// Configures a build of the kit in `build` with `options` and builds
// `targets` in it, by `deadline`.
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
  Ran ran = RunCommand(configure, "", Remaining(deadline));
  if (ran.started && !ran.timed_out && ran.status == 0) {
    std::vector<std::string> command = {
        "cmake",    "--build", build,     "-j", std::to_string(kit.build_jobs),
        "--config", "Debug",   "--target"};
    command.insert(command.end(), targets.begin(), targets.end());
#ifdef _WIN32
    // MSBuild keeps its nodes for later builds unless told, and another
    // job's build may be one of them: a node would then be ended with the
    // job of the command that started it.
    if (ReadFile(utf8::Text(utf8::Path(build) / "CMakeCache.txt"))
            .find("\nCMAKE_GENERATOR:INTERNAL=Visual Studio") !=
        std::string::npos) {
      command.insert(command.end(), {"--", "/nodeReuse:false"});
    }
    // Each tree's own PDB server (Visual Studio's compiler starts one): a
    // server shared with another job's build would be ended with this
    // command's job, and that build with it.
    command.insert(
        command.begin(),
        {"cmake", "-E", "env",
         "_MSPDBSRV_ENDPOINT_=listcheck-" + std::to_string(_getpid()) + "-" +
             utf8::Text(utf8::Path(build).filename())});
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

// The list type's folder to build: itself or the one below it that holds
// the files, or where that path is not plain, a copy of it in `build`
// under a plain name.
std::string FolderToBuild(const std::string& given, const std::string& build) {
  std::string absolute = utf8::Text(ListFolderIn(utf8::Path(given)));
  if (PlainPath(absolute)) return absolute;
  const std::filesystem::path copy = utf8::Path(build) / "submission";
  std::error_code error;
  std::filesystem::remove_all(copy, error);
  std::filesystem::create_directories(copy, error);
  std::filesystem::copy(utf8::Path(absolute), copy,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::skip_symlinks,
                        error);
  return utf8::Text(copy);
}

// Configures and builds both programs for the list type in `folder`, in
// `build`, by `deadline`.
Ran BuildFolder(const Kit& kit, const std::string& folder,
                const std::string& build,
                std::chrono::steady_clock::time_point deadline) {
  std::error_code error;
  const std::string absolute = utf8::Text(
      std::filesystem::absolute(utf8::Path(folder), error).lexically_normal());
  const std::string to_build = FolderToBuild(absolute, build);
  const FolderSettings settings = ReadFolderSettings(
      ReadFile(utf8::Text(utf8::Path(to_build) / kFolderSettings)),
      {kit.header, kit.list_namespace, ""});
  // The kit's own list/ is the default list type, not a folder to take.
  // Both are given even when empty: a kept work folder's tree has them in
  // its cache from the run before.
  const std::filesystem::path own_list = utf8::Path(kit.source) / "list";
  const bool own =
      std::filesystem::equivalent(utf8::Path(absolute), own_list, error);
  const std::vector<std::string> options = {
      "-DLISTCHECK_LIST_DIR=" + (own ? std::string() : to_build),
      "-DLISTCHECK_PARTS_FROM=" + kit.parts,
      "-DLISTCHECK_LIST_HEADER=" + settings.header,
      "-DLISTCHECK_LIST_NAMESPACE=" + settings.list_namespace};
  if (!settings.error.empty()) {
    Ran refused;
    refused.started = true;
    refused.status = 1;
    refused.output = settings.error + "\n";
    return refused;
  }
  // The judge comes with the parts; without them the folder's build makes
  // its own.
  std::vector<std::string> targets = {"listcheck-serve"};
  if (kit.parts.empty()) targets.emplace_back("listcheck-deep");
  return Build(kit, build, options, targets, deadline);
}

}  // namespace

std::string BuildParts(const Kit& kit, int timeout_ms) {
  const std::string build = utf8::Text(utf8::Path(kit.work) / "parts");
  const Ran ran = Build(
      kit, build, {"-DLISTCHECK_GRADE=OFF"},
      {"listcheck_parts", "listcheck-deep"},
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms));
  if (!ran.started || ran.timed_out || ran.status != 0) return "";
  std::error_code error;
  return utf8::Text(std::filesystem::absolute(utf8::Path(build), error));
}

FolderResult GradeFolder(const Kit& kit, const std::string& folder,
                         std::size_t tree, int timeout_ms) {
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::milliseconds(timeout_ms);
  FolderResult result;
  result.folder = folder;
  const std::string build =
      utf8::Text(utf8::Path(kit.work) / std::to_string(tree));
  const auto finish = [&] {
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    return result;
  };
  Ran ran = BuildFolder(kit, folder, build, deadline);
  if (!ran.started || ran.timed_out || ran.status != 0) {
    result.timed_out = ran.timed_out;
    result.build_log = LastLines(ran.output, 40);
    // The first error may lie above the end that is kept.
    result.build_reason = BuildReason(ran.output);
    return finish();
  }
  result.built = true;
  // The verdicts come from the judge's own file: nothing that the list
  // type prints is read for them.
  const std::filesystem::path result_file =
      utf8::Path(build) / "listcheck-result.txt";
  std::error_code error;
  std::filesystem::remove(result_file, error);
  const std::string judge = ProgramPath(kit.parts.empty() ? build : kit.parts,
                                        "deep", "listcheck-deep");
  ran = RunCommand(
      {judge, "--server", ProgramPath(build, "deep", "listcheck-serve"),
       "--result", utf8::Text(result_file), "--memory",
       std::to_string(kit.memory_mib)},
      "", Remaining(deadline));
  result.deep_report = ran.output;
  if (ran.timed_out) {
    result.timed_out = true;
    result.deep = Deep::kHung;
    return finish();
  }
  ReadResult(ReadFile(utf8::Text(result_file)), ran.status, result);
  return finish();
}

}  // namespace grade
