// Canvas's download of an assignment's submissions, read as folders.

#include "grade/canvas.h"

#include <algorithm>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "utf8/paths.h"

namespace grade {
namespace {

bool Digits(std::string_view text) {
  return !text.empty() &&
         text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::vector<std::string_view> PartsOf(std::string_view name) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t underscore = name.find('_');
    parts.push_back(name.substr(0, underscore));
    if (underscore == std::string_view::npos) return parts;
    name.remove_prefix(underscore + 1);
  }
}

std::string Joined(std::span<const std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) {
    if (!out.empty()) out += '_';
    out += part;
  }
  return out;
}

// Whether an upload's id `a` came before `b`: both digits, so by length.
bool Earlier(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

std::optional<CanvasFile> CanvasFileOf(std::string_view file_name) {
  const std::vector<std::string_view> parts = PartsOf(file_name);
  const std::size_t late = parts.front() == "LATE" ? 1 : 0;
  // The student's part ends with the user's id: Canvas takes every
  // "_digits_" out of a name, so the first number is that id.
  std::size_t student_end = 0;
  if (parts.size() > late + 1 && parts[late] == "anon") {
    student_end = late + 2;
  } else {
    for (std::size_t i = 1; i < parts.size() && student_end == 0; ++i) {
      if (Digits(parts[i])) student_end = i + 1;
    }
  }
  if (student_end == 0 || student_end >= parts.size()) return std::nullopt;
  const std::span<const std::string_view> all(parts);
  CanvasFile file;
  file.student = Joined(all.first(student_end));
  const std::span<const std::string_view> rest = all.subspan(student_end);
  if (rest.size() == 1 && (rest[0] == "text.html" || rest[0] == "link.html")) {
    file.name = rest[0];
  } else if (rest.size() >= 2 && Digits(rest[0])) {
    file.file_id = rest[0];
    file.name = Joined(rest.subspan(1));
  } else {
    return std::nullopt;
  }
  if (file.name.empty() || file.name == "." || file.name == ".." ||
      file.name.find_first_of("/\\") != std::string::npos) {
    return std::nullopt;
  }
  return file;
}

CanvasStudent CanvasStudentOf(std::string_view base) {
  const std::size_t underscore = base.rfind('_');
  if (underscore == std::string_view::npos ||
      !Digits(base.substr(underscore + 1)) || base.starts_with("anon_") ||
      base.starts_with("LATE_anon_")) {
    return {base, ""};
  }
  std::string_view name = base.substr(0, underscore);
  if (name.ends_with("_LATE")) name.remove_suffix(5);
  return {name, base.substr(underscore + 1)};
}

bool CanvasFolders(const std::filesystem::path& download,
                   const std::filesystem::path& into, std::string& why) {
  std::vector<std::pair<CanvasFile, std::filesystem::path>> files;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(download, error)) {
    const std::string name = utf8::Text(entry.path().filename());
    if (name.starts_with('.')) continue;  // .DS_Store and the like
    if (entry.symlink_status(error).type() !=
        std::filesystem::file_type::regular) {
      return false;
    }
    std::optional<CanvasFile> file = CanvasFileOf(name);
    if (!file) return false;
    files.emplace_back(std::move(*file), entry.path());
  }
  if (error || files.empty()) return false;
  std::ranges::sort(files, [](const auto& a, const auto& b) {
    return a.first.student != b.first.student
               ? a.first.student < b.first.student
               : Earlier(a.first.file_id, b.first.file_id);
  });
  for (const auto& [file, from] : files) {
    const std::filesystem::path folder = into / utf8::Path(file.student);
    std::filesystem::create_directories(folder, error);
    if (!error) {
      std::filesystem::copy_file(
          from, folder / utf8::Path(file.name),
          std::filesystem::copy_options::overwrite_existing, error);
    }
    if (error) {
      why = utf8::Text(from.filename()) + " nem másolható: " + error.message();
      return true;
    }
  }
  return true;
}

}  // namespace grade
