// listcheck-grade: checks one or many folders, each holding one
// implementation of the list type as -DLISTCHECK_LIST_DIR takes it. For
// each it builds the bench and the deep check against it, runs both, and
// collects the four verdicts, the deep check's outcome and the rule it
// names first, and any build error, crash or hang; then prints one table,
// and writes JUnit XML and Gradescope's results.json on request.
//
//   listcheck-grade [--jobs N] [--timeout SECONDS] [--junit FILE]
//                   [--json FILE-OR-FOLDER] [--points B,1,2,3,5,D]
//                   [--html FILE] [--markdown FILE] [--grades FILE]
//                   [--canvas-grades FILE] [--work FOLDER]
//                   FOLDER...
//
// Exit status: 0 when every folder was built and every check holds, 1 when
// any folder failed a check or did not build, 2 on a wrong command line.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "fence/child.h"
#include "grade/canvas.h"
#include "grade/formats.h"
#include "grade/grade.h"
#include "grade/previous.h"
#include "grade/results.h"
#include "kit/build.h"
#include "kit/run.h"
#include "kit/unpack.h"
#include "model/articles.h"
#include "model/picture.h"
#include "utf8/paths.h"
#include "utf8/system.h"

namespace {

constexpr std::string_view kUsage =
    "használat: listcheck-grade [--jobs N] [--timeout MP] [--junit FÁJL]\n"
    "                           [--json FÁJL-VAGY-MAPPA] [--points P,...]\n"
    "                           [--html FÁJL] [--markdown FÁJL]\n"
    "                           [--grades FÁJL] [--canvas-grades FÁJL]\n"
    "                           [--previous ÚT] [--shard I/N]\n"
    "                           [--results FÁJL]\n"
    "                           [--work MAPPA]\n"
    "                           [--memory MIB] [--header NÉV]\n"
    "                           [--namespace NÉV] [--] MAPPA...\n"
    "       listcheck-grade --merge [KIMENETEK] EREDMÉNYFÁJL...\n"
    "  --jobs N       ennyi mappát ellenőriz egyszerre (alapérték: a\n"
    "                 folyamat által használható processzormagok száma)\n"
    "  --timeout MP   egy mappa ideje másodpercben, fordítással együtt\n"
    "                 (alapérték: 300)\n"
    "  --junit FÁJL   JUnit XML: mappánként egy test suite\n"
    "  --json ÚT      a Gradescope results.json-ja; több mappánál egy\n"
    "                 mappa, benne mappánként egy fájl\n"
    "  --points P,P,P,P,P,P\n"
    "                 a JSON pontjai: a fordítás, az 1., 2., 3. és 5.\n"
    "                 axióma és a mély ellenőrzés (alapérték: 1,1,1,1,1,1)\n"
    "  --html FÁJL    egy oldal a tanárnak: a táblázat, a jelentések és a\n"
    "                 közös hibák\n"
    "  --markdown FÁJL\n"
    "                 Markdown egy CI-feladat oldalára: a táblázat, és\n"
    "                 minden hibás mappa jelentése\n"
    "  --grades FÁJL  a pontok CSV-ben, a Moodle offline értékelőlapjának\n"
    "                 oszlopaival, a feltöltéshez\n"
    "  --canvas-grades FÁJL\n"
    "                 a pontok CSV-ben, a Canvas jegyimportjának\n"
    "                 oszlopaival (Student, ID, Section, listcheck)\n"
    "  --previous ÚT  egy korábbi futás --json kimenete: a táblázat és az\n"
    "                 oldal megmondja, mely mappa javult, romlott el\n"
    "  --shard I/N    a mappák N egyenlő részéből (név szerint) csak az\n"
    "                 I-ediket ellenőrzi, 1 <= I <= N <= 1000\n"
    "  --results FÁJL minden mappa eredménye ide, a --merge-nek\n"
    "  --merge        a MAPPA helyett --results fájlokat vár, és belőlük\n"
    "                 írja a táblázatot és a kért kimeneteket, mintha egy\n"
    "                 futás lett volna\n"
    "  --work MAPPA   itt fordít, és meghagyja (alapérték: egy ideiglenes\n"
    "                 mappa, amelyet a végén töröl)\n"
    "  --memory MIB   a lista-típus memóriája legfeljebb ennyi MiB, 64 és\n"
    "                 65536 között (alapérték: 2048)\n"
    "  --header NÉV   minden mappában ez a fejléc deklarálja a lista-típust\n"
    "                 (egy mappa listcheck.conf fájljának header sora "
    "felülírja)\n"
    "  --namespace NÉV\n"
    "                 a lista-típus névtere minden mappában (a listcheck.conf\n"
    "                 namespace sora felülírja)\n"
    "  --             ami utána jön, mind mappa, akkor is, ha kötőjellel\n"
    "                 kezdődik\n"
    "Kilépési kód: 0, ha minden mappa lefordult és minden ellenőrzés\n"
    "teljesül, 1, ha nem, 2 hibás parancssornál.\n";

struct Options {
  std::vector<std::string> folders;
  unsigned jobs = kit::AvailableCores();
  int timeout_ms = 300 * 1000;
  std::string junit;
  std::string json;
  std::string html;
  std::string markdown;
  std::string grades;
  std::string canvas_grades;
  std::string previous;
  std::string results;          // --results
  std::size_t shard_index = 0;  // --shard I/N, from 1; 0: every folder
  std::size_t shard_count = 0;
  bool merge = false;  // the folders are results files
  grade::Weights weights;
  std::string work;
  std::size_t memory_mib = fence::Limits{}.memory_mib;
  std::string header;
  std::string list_namespace;
  bool help = false;
};

std::optional<unsigned> ParseCount(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& words) {
  Options options;
  const std::size_t count = words.size();
  for (std::size_t i = 1; i < count; ++i) {
    const std::string_view word = words[i];
    if (word == "--help" && count == 2) {
      options.help = true;
      return options;
    }
    if (word == "--") {
      options.folders.insert(options.folders.end(),
                             words.begin() + static_cast<std::ptrdiff_t>(i + 1),
                             words.end());
      break;
    }
    if (!word.starts_with("--")) {
      options.folders.emplace_back(word);
      continue;
    }
    if (word == "--merge") {
      options.merge = true;
      continue;
    }
    if (i + 1 == count) return std::nullopt;
    const std::string_view value = words[++i];
    if (word == "--jobs") {
      const auto jobs = ParseCount(value);
      if (!jobs || *jobs == 0) return std::nullopt;
      options.jobs = *jobs;
    } else if (word == "--timeout") {
      const auto seconds = ParseCount(value);
      if (!seconds || *seconds == 0) return std::nullopt;
      options.timeout_ms = static_cast<int>(*seconds) * 1000;
    } else if (word == "--junit" && !value.empty()) {
      options.junit = value;
    } else if (word == "--json" && !value.empty()) {
      options.json = value;
    } else if (word == "--html" && !value.empty()) {
      options.html = value;
    } else if (word == "--markdown" && !value.empty()) {
      options.markdown = value;
    } else if (word == "--grades" && !value.empty()) {
      options.grades = value;
    } else if (word == "--canvas-grades" && !value.empty()) {
      options.canvas_grades = value;
    } else if (word == "--previous" && !value.empty()) {
      options.previous = value;
    } else if (word == "--results" && !value.empty()) {
      options.results = value;
    } else if (word == "--shard") {
      const std::size_t slash = value.find('/');
      const auto index = ParseCount(value.substr(0, slash));
      const auto parts = slash == std::string_view::npos
                             ? std::nullopt
                             : ParseCount(value.substr(slash + 1));
      if (!index || !parts || *index == 0 || *index > *parts || *parts > 1000) {
        return std::nullopt;
      }
      options.shard_index = *index;
      options.shard_count = *parts;
    } else if (word == "--points") {
      std::string_view rest = value;
      for (int& points : options.weights.points) {
        const std::size_t comma = std::min(rest.find(','), rest.size());
        const auto number = ParseCount(rest.substr(0, comma));
        if (!number) return std::nullopt;
        points = static_cast<int>(*number);
        rest.remove_prefix(std::min(comma + 1, rest.size()));
      }
      if (value.find_first_not_of("0123456789,") != std::string_view::npos ||
          std::ranges::count(value, ',') != 5) {
        return std::nullopt;
      }
    } else if (word == "--work" && !value.empty()) {
      options.work = value;
    } else if (word == "--header" &&
               kit::ReadFolderSettings("header " + std::string(value), {})
                   .error.empty()) {
      options.header = value;
    } else if (word == "--namespace" &&
               kit::ReadFolderSettings("namespace " + std::string(value), {})
                   .error.empty()) {
      options.list_namespace = value;
    } else if (word == "--memory") {
      const auto mib = ParseCount(value);
      if (!mib || *mib < 64 || *mib > 65536) return std::nullopt;
      options.memory_mib = *mib;
    } else {
      return std::nullopt;
    }
  }
  if (options.folders.empty()) return std::nullopt;
  // A merge grades nothing: it takes no grading's option.
  if (options.merge && (options.shard_count != 0 || !options.work.empty())) {
    return std::nullopt;
  }
  return options;
}

// Writes `text` to `path` whole or not at all: a run killed half-way
// leaves the file of the folders done so far.
bool WriteWhole(const std::string& path, const std::string& text) {
  const std::string part = path + ".part";
  {
    std::ofstream file(utf8::Path(part), std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(utf8::Path(part), utf8::Path(path), error);
  return !error;
}

// The bar of the folders done, on the line it keeps rewriting, and what
// takes long before the first folder.
void ShowProgress(std::size_t finished, std::size_t failed, std::size_t count,
                  std::string_view doing = "") {
  constexpr std::size_t kBar = 30;
  constexpr std::size_t kWidth = 69;  // less than the wipe's 70
  const std::size_t filled = finished * kBar / count;
  std::string line =
      "[" + std::string(filled, '#') + std::string(kBar - filled, '-') + "] ";
  line += doing.empty()
              ? std::to_string(finished) + " kész, " + std::to_string(failed) +
                    " hibás, " + std::to_string(count - finished) + " hátra"
              : std::string(doing);
  // Padded, so that it covers a longer line before it.
  const std::size_t columns = model::Columns(line);
  if (columns < kWidth) line += std::string(kWidth - columns, ' ');
  utf8::Write(stderr, "\r" + line);
}

bool OnTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) == 1;
#endif
}

// The judge beside this program: the installed listcheck-deep, or the one
// of the build this program is in; "" when there is none.
std::string JudgeBesideThis() {
  const std::filesystem::path self = utf8::Path(kit::ThisProgram());
#ifdef _WIN32
  const std::string name = "listcheck-deep.exe";
#else
  const std::string name = "listcheck-deep";
#endif
  std::error_code error;
  for (const std::filesystem::path& judge :
       {self.parent_path() / name,
        self.parent_path().parent_path() / "deep" / name}) {
    if (!self.empty() && std::filesystem::is_regular_file(judge, error)) {
      return utf8::Text(judge);
    }
  }
  return "";
}

// The folders in `folder`, by name, except hidden ones; `files` says whether
// it holds anything else.
std::vector<std::filesystem::path> FoldersBelow(
    const std::filesystem::path& folder, bool& files) {
  std::vector<std::filesystem::path> below;
  std::error_code error;
  files = false;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (utf8::Text(entry.path().filename()).starts_with('.')) continue;
    if (entry.is_directory(error)) {
      below.push_back(entry.path());
    } else {
      files = true;
    }
  }
  std::ranges::sort(below);
  return below;
}

std::vector<std::string> Texts(
    const std::vector<std::filesystem::path>& paths) {
  std::vector<std::string> texts(paths.size());
  std::ranges::transform(paths, texts.begin(), utf8::Text);
  return texts;
}

// Whether `folder` is named as Moodle names a submission's:
// "Kiss Anna_123456_assignsubmission_file_".
bool IsMoodleSubmission(const std::filesystem::path& folder) {
  return utf8::Text(folder.filename()).find("_assignsubmission_") !=
         std::string::npos;
}

// Moodle's "Download all submissions" unpacked: the students' folders in
// `folder`, where it holds such folders alone (a Mac's bookkeeping aside);
// none where it is not one.
std::vector<std::string> MoodleSubmissionsIn(
    const std::filesystem::path& folder) {
  bool files = false;
  std::vector<std::filesystem::path> below = FoldersBelow(folder, files);
  std::erase_if(below, [](const std::filesystem::path& path) {
    return path.filename() == "__MACOSX";
  });
  if (files || below.empty() ||
      !std::ranges::all_of(below, IsMoodleSubmission)) {
    return {};
  }
  return Texts(below);
}

// The folders of a class given as one archive (a course system's "download
// all submissions"), unpacked into the work folder: those below the one
// folder that wraps them all, or, for Canvas's download of files side by
// side, a folder made in `canvas` for each student.
std::vector<std::string> SubmissionsIn(std::filesystem::path root,
                                       const std::filesystem::path& canvas,
                                       std::string& why) {
  bool files = false;
  std::vector<std::filesystem::path> below = FoldersBelow(root, files);
  while (below.size() == 1 && !files) {
    // A class of one: the folder below is its submission, not a wrapper.
    bool holds_files = false;
    static_cast<void>(FoldersBelow(below.front(), holds_files));
    if (holds_files || IsMoodleSubmission(below.front())) break;
    root = below.front();
    below = FoldersBelow(root, files);
  }
  if (below.empty() && grade::CanvasFolders(root, canvas, why)) {
    below = FoldersBelow(canvas, files);
  }
  return Texts(below);
}

// Where the class of `archive` is unpacked: under the work folder the
// teacher named, else beside the archive, in a folder the kit names after
// it ("osztaly.zip": "osztaly.listcheck") and makes anew on every run, so
// that the commands its reports print name folders that are still there.
std::filesystem::path UnpackedClass(const std::filesystem::path& archive,
                                    const std::string& work, bool work_given,
                                    std::size_t index) {
  if (work_given) {
    return utf8::Path(work) / ("class-" + std::to_string(index + 1));
  }
  return archive.parent_path() /
         utf8::Path(kit::ArchiveStem(archive) + ".listcheck");
}

// The folders to grade: those given, with each archive among them, and
// each folder of Canvas's download, taken for the class it holds; nullopt
// where an archive is refused, said on standard error.
std::optional<std::vector<std::string>> ClassFolders(
    const std::vector<std::string>& given, const std::string& work,
    bool work_given) {
  // A class's uploads together: far more than one student's.
  constexpr kit::UnpackLimits kClassLimits = {std::uint64_t{4} << 30, 200000};
  std::vector<std::string> folders;
  const auto refused = [](const std::string& why) {
    utf8::Write(stderr, "listcheck-grade: " + why + "\n");
    return std::nullopt;
  };
  for (std::size_t i = 0; i < given.size(); ++i) {
    const std::filesystem::path path = utf8::Path(given[i]);
    const std::filesystem::path canvas =
        utf8::Path(work) / ("canvas-" + std::to_string(i + 1));
    std::string why;
    std::error_code error;
    if (!kit::IsArchive(path) ||
        !std::filesystem::is_regular_file(path, error)) {
      const bool directory = std::filesystem::is_directory(path, error);
      if (directory && grade::CanvasFolders(path, canvas, why)) {
        if (!why.empty()) return refused(why);
        bool files = false;
        std::ranges::copy(Texts(FoldersBelow(canvas, files)),
                          std::back_inserter(folders));
      } else if (const std::vector<std::string> students =
                     directory ? MoodleSubmissionsIn(path)
                               : std::vector<std::string>{};
                 !students.empty()) {
        // Moodle's download unpacked, given as one folder: its class.
        std::ranges::copy(students, std::back_inserter(folders));
      } else {
        folders.push_back(given[i]);
      }
      continue;
    }
    const std::filesystem::path into = UnpackedClass(path, work, work_given, i);
    if (why = kit::Unpack(path, into, kClassLimits); !why.empty()) {
      return refused(why);
    }
    const std::string name = utf8::Text(path.filename());
    utf8::Write(stderr,
                "listcheck-grade: " + std::string(model::ArticleBefore(name)) +
                    " " + name + " kibontva ide: " + utf8::Text(into) + "\n");
    const std::vector<std::string> submissions =
        SubmissionsIn(into, canvas, why);
    if (!why.empty()) return refused(why);
    if (submissions.empty()) {
      return refused(std::string(model::ArticleBefore(name)) + " " + name +
                     " nem tart mappát");
    }
    std::ranges::copy(submissions, std::back_inserter(folders));
  }
  // Said once for the run, not as a row of every folder that uploaded one.
  if (!kit::CanUnpack()) {
    for (const std::string& folder : folders) {
      if (const std::string archive = kit::ArchiveToUnpack(folder);
          !archive.empty()) {
        return refused("ez a változat nem bont ki tömörített fájlt, és " +
                       folder + " csak egyet tart (" +
                       utf8::Text(utf8::Path(archive).filename()) +
                       "): bontsa ki kézzel a beadásokat");
      }
    }
  }
  return folders;
}

std::string JsonFileName(std::size_t number, const std::string& folder) {
  return std::to_string(number + 1) + "-" + grade::JsonName(folder) + ".json";
}

// Writes the JSON file of folder `index` of `count`: the file itself for
// one folder, a file in the folder for several.
bool WriteJson(const Options& options, std::size_t index, std::size_t count,
               const grade::FolderResult& result) {
  if (options.json.empty()) return true;
  const std::string path =
      count > 1 ? utf8::Text(utf8::Path(options.json) /
                             utf8::Path(JsonFileName(index, result.folder)))
                : options.json;
  return WriteWhole(path, grade::GradescopeJson(result, options.weights));
}

// The time now as the grades' "Last modified" (ISO 8601, UTC), which a
// course system compares with its own grades' times.
std::string UtcNow() {
  using std::chrono::floor;
  const auto now =
      floor<std::chrono::seconds>(std::chrono::system_clock::now());
  const auto day = floor<std::chrono::days>(now);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss time(now - day);
  std::array<char, 32> text{};
  static_cast<void>(std::snprintf(
      text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02d+00:00",
      static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
      static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
      static_cast<int>(time.minutes().count()),
      static_cast<int>(time.seconds().count())));
  return text.data();
}

// Writes the files of the whole class that the options ask for, of the
// folders done so far, in the order given.
bool WriteClassFiles(const Options& options,
                     std::span<const grade::FolderResult> so_far,
                     const std::optional<grade::Previous>& previous) {
  bool written = true;
  if (!options.junit.empty()) {
    written &= WriteWhole(options.junit, grade::JUnit(so_far));
  }
  if (!options.markdown.empty()) {
    written &= WriteWhole(options.markdown, grade::Markdown(so_far));
  }
  if (!options.grades.empty()) {
    written &= WriteWhole(options.grades,
                          grade::GradesCsv(so_far, options.weights, UtcNow()));
  }
  if (!options.canvas_grades.empty()) {
    written &= WriteWhole(options.canvas_grades,
                          grade::CanvasGradesCsv(so_far, options.weights));
  }
  if (!options.html.empty()) {
    const grade::Changes changes =
        previous ? grade::ChangesSince(*previous, so_far) : grade::Changes{};
    written &= WriteWhole(options.html,
                          grade::Html(so_far, previous ? &changes : nullptr));
  }
  return written;
}

// The end of a run, or a merge's whole: the results file, the table under
// which what changed and the fence's layers, and the exit status.
int Finish(const Options& options, std::span<const grade::FolderResult> results,
           const std::optional<grade::Previous>& previous, bool written) {
  if (!options.results.empty()) {
    written &= WriteWhole(options.results, grade::ResultsFile(results));
  }
  fence::Limits limits;
  limits.memory_mib = options.memory_mib;
  utf8::Write(stdout, grade::Table(results) +
                          (previous ? grade::ChangeLines(grade::ChangesSince(
                                          *previous, results))
                                    : "") +
                          grade::NoteLines(fence::LayersInForce(limits)));
  if (!written) {
    utf8::Write(stderr, "listcheck-grade: egy kimeneti fájl nem írható\n");
  }
  return std::ranges::all_of(results, grade::AllHold) && written ? 0 : 1;
}

// The folders' results read from the --results files a merge is given;
// none, after a line that says why, where one cannot be read.
std::optional<std::vector<grade::FolderResult>> MergedResults(
    const std::vector<std::string>& files) {
  std::vector<grade::FolderResult> results;
  for (const std::string& file : files) {
    // A file that cannot be read is "", which is no results file.
    std::optional<std::vector<grade::FolderResult>> read =
        grade::ReadResults(kit::WholeFile(utf8::Path(file)));
    if (!read) {
      utf8::Write(stderr, "listcheck-grade: " + file +
                              ": nem a listcheck-grade --results fájlja\n");
      return std::nullopt;
    }
    std::ranges::move(*read, std::back_inserter(results));
  }
  return results;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // No crash of a command waits in an error box: the mode is inherited.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
#endif
  const std::optional<Options> options =
      ParseOptions(utf8::Arguments(argc, argv));
  if (!options) {
    utf8::Write(stderr, kUsage);
    return 2;
  }
  if (options->help) {
    utf8::Write(stdout, kUsage);
    return 0;
  }
  // Read whole before the run, which may write the same files anew.
  std::optional<grade::Previous> previous;
  if (!options->previous.empty()) {
    std::string why;
    previous = grade::ReadPrevious(options->previous, why);
    if (!previous) {
      utf8::Write(stderr, "listcheck-grade: --previous " + options->previous +
                              ": " + why + "\n");
      return 2;
    }
  }
  if (options->merge) {
    const std::optional<std::vector<grade::FolderResult>> merged =
        MergedResults(options->folders);
    if (!merged) return 2;
    bool written = true;
    std::error_code made;
    if (!options->json.empty() && merged->size() > 1) {
      std::filesystem::create_directories(utf8::Path(options->json), made);
    }
    for (std::size_t i = 0; i < merged->size(); ++i) {
      written &= WriteJson(*options, i, merged->size(), (*merged)[i]);
    }
    written &= WriteClassFiles(*options, *merged, previous);
    return Finish(*options, *merged, previous, written);
  }
  grade::Grading grading;
  grading.memory_mib = options->memory_mib;
  const bool own_work = options->work.empty();
  std::error_code error;
  if (own_work) {
    grading.work = utf8::Text(
        std::filesystem::temp_directory_path(error) /
        ("listcheck-grade-" +
         std::to_string(
             std::chrono::steady_clock::now().time_since_epoch().count())));
  } else {
    grading.work = options->work;
  }
  std::filesystem::create_directories(utf8::Path(grading.work), error);
  grading.kit = kit::FindKit(grading.work);
  grading.kit.header = options->header;
  grading.kit.list_namespace = options->list_namespace;
  std::optional<std::vector<std::string>> folders =
      ClassFolders(options->folders, grading.work, !own_work);
  if (!folders) {
    if (own_work) std::filesystem::remove_all(utf8::Path(grading.work), error);
    return 2;
  }
  if (options->shard_count != 0) {
    folders = grade::Shard(std::move(*folders), options->shard_index,
                           options->shard_count);
  }
  const std::size_t count = folders->size();
  if (count == 0) {  // a shard of a class smaller than its parts
    if (own_work) std::filesystem::remove_all(utf8::Path(grading.work), error);
    return Finish(*options, {}, previous,
                  WriteClassFiles(*options, {}, previous));
  }
  const unsigned jobs =
      static_cast<unsigned>(std::min<std::size_t>(options->jobs, count));
  grading.kit.build_jobs =
      static_cast<int>(std::max(1U, kit::AvailableCores() / jobs));

  std::vector<grade::FolderResult> results(count);
  std::vector<bool> done(count, false);
  std::atomic<std::size_t> next{0};
  std::mutex lock;
  std::size_t finished = 0;
  std::size_t failed = 0;
  const bool progress = OnTerminal();
  if (!options->json.empty() && count > 1) {
    std::filesystem::create_directories(utf8::Path(options->json), error);
  }
  bool files_written = true;
  const auto record = [&](std::size_t index, grade::FolderResult result) {
    const std::lock_guard<std::mutex> hold(lock);
    results[index] = std::move(result);
    done[index] = true;
    ++finished;
    if (!grade::AllHold(results[index])) ++failed;
    // The folders done so far, in the order given.
    std::vector<grade::FolderResult> so_far;
    for (std::size_t i = 0; i < count; ++i) {
      if (done[i]) so_far.push_back(results[i]);
    }
    files_written &= WriteJson(*options, index, count, results[index]);
    files_written &= WriteClassFiles(*options, so_far, previous);
    if (progress) ShowProgress(finished, failed, count);
  };
  // From the start: the parts' build and the first folder take a while.
  if (progress) ShowProgress(0, 0, count, "a közös részek fordítása…");
  {
    // One build with every core first, of what every folder links: in the
    // user's cache, which listcheck-deep and the next grading share.
    kit::Kit parts = grading.kit;
    parts.build_jobs = static_cast<int>(kit::AvailableCores());
    grading.judge = JudgeBesideThis();
    grading.kit.parts =
        kit::BuildParts(parts, kit::PartsOf(parts, kit::CacheFolder()),
                        grading.judge.empty(), options->timeout_ms);
    if (grading.judge.empty() && !grading.kit.parts.empty()) {
      grading.judge =
          kit::ProgramPath(grading.kit.parts, "deep", "listcheck-deep");
    }
  }
  if (progress) ShowProgress(0, 0, count);
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < jobs; ++j) {
    workers.emplace_back([&, j] {
      for (std::size_t index; (index = next++) < count;) {
        record(index, grade::GradeFolder(grading, (*folders)[index], j,
                                         options->timeout_ms));
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  if (progress) utf8::Write(stderr, "\r" + std::string(70, ' ') + "\r");
  if (own_work) std::filesystem::remove_all(utf8::Path(grading.work), error);
  return Finish(*options, results, previous, files_written);
}
