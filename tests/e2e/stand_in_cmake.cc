// cmake.exe for the Wine test of listcheck-grade.exe, where no Windows
// CMake or compiler runs. Configuring a build folder notes the name of the
// list type's folder; building it copies the programs built beforehand for
// that name from %LISTCHECK_PREBUILT%\NAME\ to where a Visual Studio build
// puts them (checker\Debug\, deep\Debug\), those of them that were built. A
// name with nothing built fails as a compiler would; the name "stuck" never
// ends; the name "lingering" leaves a process behind, as a build server
// does, "cmake -E sleep 600". Configuring writes the CMakeCache.txt of
// Visual Studio's generator, and a build without MSBuild's /nodeReuse:false
// fails. A source folder without CMakeLists.txt fails as CMake would, and
// each configure writes its source folder to %LISTCHECK_STAND_IN_LOG%,
// where that is set.
//   cmake -S SOURCE -B BUILD [-DLISTCHECK_LIST_DIR=FOLDER] ...
//   cmake --build BUILD --config Debug ...
//   cmake -E env NAME=VALUE... cmake --build ...
//   cmake -E sleep SECONDS
// Its words, paths and variables are UTF-8 as the kit's programs take them,
// so that a folder's name that the ANSI code page cannot hold arrives whole.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "utf8/paths.h"
#include "utf8/system.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kListDir = "-DLISTCHECK_LIST_DIR=";

int Configure(const std::vector<std::string>& words) {
  std::string source;
  std::string build;
  std::string name = "list";  // the kit's own list type
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "-S" && i + 1 < words.size()) source = words[i + 1];
    if (words[i] == "-B" && i + 1 < words.size()) build = words[i + 1];
    // Given empty, as for the kit's own list type, it names no folder.
    if (std::string_view(words[i]).starts_with(kListDir) &&
        words[i].size() > kListDir.size()) {
      name =
          utf8::Text(utf8::Path(words[i].substr(kListDir.size())).filename());
    }
  }
  if (const auto log = utf8::GetVariable("LISTCHECK_STAND_IN_LOG")) {
    std::ofstream(utf8::Path(*log), std::ios::app) << source << "\n";
  }
  std::error_code error;
  if (build.empty() ||
      !fs::is_regular_file(utf8::Path(source) / "CMakeLists.txt", error)) {
    std::printf("CMake Error: no CMakeLists.txt in %s\n", source.c_str());
    return 1;
  }
  fs::create_directories(utf8::Path(build));
  std::ofstream(utf8::Path(build) / "list_name.txt") << name;
  // As Visual Studio's generator leaves it, whose builds run MSBuild.
  std::ofstream(utf8::Path(build) / "CMakeCache.txt")
      << "# This is the CMakeCache file.\n"
         "CMAKE_GENERATOR:INTERNAL=Visual Studio 17 2022\n";
  return 0;
}

// Starts this program again to sleep for ten minutes, and does not wait.
void LeaveProcessBehind() {
  std::wstring self(32768, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(),
                                 static_cast<DWORD>(self.size())));
  std::wstring line = L"\"" + self + L"\" -E sleep 600";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (CreateProcessW(self.c_str(), line.data(), nullptr, nullptr, FALSE,
                     CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                     &process) != FALSE) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

int Build(const std::vector<std::string>& words) {
  const fs::path build = utf8::Path(words.at(1));
  bool debug = false;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    debug |= words[i] == "--config" && words[i + 1] == "Debug";
  }
  if (std::ranges::find(words, "/nodeReuse:false") == words.end()) {
    std::printf(
        "stand-in cmake: MSBuild would keep its nodes for later "
        "builds (no /nodeReuse:false)\n");
    return 1;
  }
  std::string name;
  std::ifstream names(build / "list_name.txt");
  std::getline(names, name);
  if (name == "stuck") Sleep(INFINITE);
  if (name == "lingering") LeaveProcessBehind();
  const fs::path from =
      utf8::Path(utf8::GetVariable("LISTCHECK_PREBUILT").value_or("")) /
      utf8::Path(name);
  std::error_code error;
  if (!debug || !fs::is_directory(from, error)) {
    std::printf("list.cpp:1:1: error: '%s' does not name a type\n",
                name.c_str());
    return 1;
  }
  for (const char* program :
       {"checker/listcheck.exe", "deep/listcheck-deep.exe",
        "deep/listcheck-serve.exe"}) {
    const fs::path file = fs::path(program);
    if (!fs::is_regular_file(from / file.filename(), error)) continue;
    const fs::path to = build / file.parent_path() / "Debug";
    fs::create_directories(to);
    fs::copy_file(from / file.filename(), to / file.filename(),
                  fs::copy_options::overwrite_existing);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words = utf8::Arguments(argc, argv);
  words.erase(words.begin());
  // cmake -E env NAME=VALUE... cmake ARGS: the variables are the build's.
  if (words.size() >= 2 && words[0] == "-E" && words[1] == "env") {
    std::size_t at = 2;
    while (at < words.size() && words[at].find('=') != std::string::npos) ++at;
    words.erase(words.begin(), words.begin() + static_cast<long>(std::min(
                                                   at + 1, words.size())));
  }
  if (words.size() == 3 && words[0] == "-E" && words[1] == "sleep") {
    Sleep(static_cast<DWORD>(std::stoul(words[2])) * 1000);
    return 0;
  }
  if (words.size() >= 2 && words[0] == "--build") return Build(words);
  return Configure(words);
}
