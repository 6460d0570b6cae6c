/*
 * Unpacks an uploaded archive into a folder that it clears first, and answers with an empty string
 * or a Hungarian sentence saying why not. Unpack opens the archive and hands the reader to
 * UnpackEntries, which checks each entry's place and kind before it creates anything for it, and
 * stops at the first refusal. A refusal makes Unpack remove the whole folder again. IsArchive and
 * ArchiveStem go by the file name alone and share one lookup of its ending.
 */
#include "kit/unpack.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#if LISTCHECK_HAS_LIBARCHIVE
#include <archive.h>
#include <archive_entry.h>

#include <clocale>
#endif

#include "model/articles.h"
#include "utf8/paths.h"

namespace kit {
namespace {

// Changes ASCII letters only and keeps the byte count, which ArchiveStem relies on when it
// measures the ending on the lowered copy.
std::string Lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

#if LISTCHECK_HAS_LIBARCHIVE

// Why the archive `name` is refused: "a lista.zip " `words` `more`.
std::string Why(const std::string& name, std::string_view words,
                std::string_view more = "") {
  std::string why(model::ArticleBefore(name));
  why += ' ';
  why += name;
  why += ' ';
  why += words;
  why += more;
  return why;
}

// An entry's place below the folder, or "" where it would leave it: no
// root, no "..", and a Windows zip's backslashes taken as separators.
std::filesystem::path Inside(std::string name) {
  std::ranges::replace(name, '\\', '/');
  const std::filesystem::path path = utf8::Path(name);
  if (path.has_root_path()) return {};
  std::filesystem::path inside;
  for (const std::filesystem::path& part : path) {
    // Refused even where the path would come back inside, as in "a/../b"; by contrast "./a//b" is
    // merely tidied to "a/b".
    if (part == "..") return {};
    if (part.empty() || part == ".") continue;
    inside /= part;
  }
  return inside;
}

// What a Mac adds to an archive it makes: its resource forks and folder
// settings.
bool MacsOwn(const std::filesystem::path& path) {
  return std::ranges::any_of(path, [](const std::filesystem::path& part) {
    return part == "__MACOSX" || part == ".DS_Store";
  });
}

// The names as UTF-8 while libarchive converts them: it converts to the
// thread's locale.
class Utf8Names {
 public:
  // Where the locale cannot be made, utf8_ is null and the thread keeps the locale it had.
  Utf8Names() : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
    if (utf8_ != nullptr) before_ = uselocale(utf8_);
  }
  ~Utf8Names() {
    if (utf8_ == nullptr) return;
    // The thread must leave the locale before it is freed.
    uselocale(before_);
    freelocale(utf8_);
  }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;

 private:
  locale_t utf8_;
  locale_t before_ = nullptr;
};

// What libarchive said of the last error, in its words.
std::string ErrorOf(archive* reader) {
  const char* said = archive_error_string(reader);
  return said != nullptr ? said : "ismeretlen hiba";
}

// Owns the libarchive handle, and so is not copied: two copies would free it twice.
struct Reader {
  archive* handle = archive_read_new();
  Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() { archive_read_free(handle); }
};

// Unpacks the entries of the open `reader` into `into`; gives "" or why
// not, the archive named `name`.
std::string UnpackEntries(archive* reader, const std::string& name,
                          const std::filesystem::path& into,
                          const UnpackLimits& limits) {
  std::uint64_t entries = 0;
  std::uint64_t bytes = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(reader, &entry);
    if (status == ARCHIVE_EOF) return "";
    // libarchive's codes are negative and fall as they get worse, so an entry that comes with a
    // mere warning is still unpacked.
    if (status < ARCHIVE_WARN) {
      return Why(name, "nem bontható ki: ", ErrorOf(reader));
    }
    // Counted before anything is skipped, so a Mac's own entries use up the cap too. With a cap of
    // 10000, entry 10001 is refused.
    if (++entries > limits.entries) {
      return Why(name, "több mint ",
                 std::to_string(limits.entries) + " bejegyzést tart");
    }
    const char* pathname = archive_entry_pathname(entry);
    const std::string said = pathname != nullptr ? pathname : "";
    const std::filesystem::path inside = Inside(said);
    if (inside.empty()) {
      // An archive made of "." lists the folder itself; that entry needs no work and is no reason
      // to refuse.
      if (said.empty() || said == "." || said == "./") continue;
      return Why(name, "egy bejegyzése a mappán kívülre mutat: ", said);
    }
    // Comes before the checks of the entry's kind, so a link among these files does not refuse the
    // archive.
    if (MacsOwn(inside)) continue;
    const auto type = archive_entry_filetype(entry);
    // A hard link is asked for separately, because its entry can carry the type of a regular file.
    if (archive_entry_hardlink(entry) != nullptr || type == AE_IFLNK) {
      return Why(name, "egy bejegyzése hivatkozás (link): ", said);
    }
    std::error_code error;
    const std::filesystem::path target = into / inside;
    if (type == AE_IFDIR) {
      std::filesystem::create_directories(target, error);
      continue;
    }
    if (type != AE_IFREG) {
      return Why(name, "egy bejegyzése nem fájl és nem mappa: ", said);
    }
    // An archive may list a file without listing its folder first. A failure here is not looked
    // at, but the file then does not open and the check after the loop reports it.
    std::filesystem::create_directories(target.parent_path(), error);
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    std::array<char, 65536> block{};
    for (;;) {
      const la_ssize_t got =
          archive_read_data(reader, block.data(), block.size());
      if (got == 0) break;
      if (got < 0) {
        return Why(name, "nem bontható ki: ", ErrorOf(reader));
      }
      // Counts what really comes out, over all entries together, not the size a header claims. The
      // check precedes the write, so no block that passes the cap reaches the file.
      bytes += static_cast<std::uint64_t>(got);
      if (bytes > limits.bytes) {
        return Why(name, "kibontva több mint ",
                   std::to_string(limits.bytes >> 20) + " MiB");
      }
      file.write(block.data(), got);
    }
    // Also false when the file did not open or an earlier write failed, so this one check covers
    // them all.
    if (!file.flush()) {
      return Why(name, "nem bontható ki: ", said + " nem írható");
    }
  }
}

#endif

// The ending of an archive's name that this unpacks, in lower case, within
// `lower_name`; "" where it has none.
std::string_view ArchiveEnding(std::string_view lower_name) {
  constexpr std::array<std::string_view, 5> kEndings = {".zip", ".tar.gz",
                                                        ".tgz", ".tar", ".7z"};
  for (const std::string_view ending : kEndings) {
    // The name must be longer than the ending: a file called just ".zip" is no archive, and a stem
    // is never left empty.
    if (lower_name.size() > ending.size() && lower_name.ends_with(ending)) {
      // The view refers to a string literal, not to lower_name, so it stays valid when callers
      // pass a temporary.
      return ending;
    }
  }
  return "";
}

}  // namespace

// Used here as an expression, so the macro needs a numeric value in every build, 0 included.
bool CanUnpack() { return LISTCHECK_HAS_LIBARCHIVE != 0; }

bool IsArchive(const std::filesystem::path& path) {
  return !ArchiveEnding(Lower(utf8::Text(path.filename()))).empty();
}

std::string ArchiveStem(const std::filesystem::path& path) {
  std::string name = utf8::Text(path.filename());
  // "lista.TAR.GZ" has 12 bytes and its ending 7, which leaves "lista"; a name without such an
  // ending stays whole.
  name.resize(name.size() - ArchiveEnding(Lower(name)).size());
  return name;
}

std::string Unpack(const std::filesystem::path& archive_file,
                   const std::filesystem::path& into,
                   const UnpackLimits& limits) {
  const std::string name = utf8::Text(archive_file.filename());
  std::error_code error;
  // Clears what an earlier run left, so old files do not mix with the new ones; this happens in a
  // build without libarchive too.
  std::filesystem::remove_all(into, error);
#if LISTCHECK_HAS_LIBARCHIVE
  std::filesystem::create_directories(into, error);
  std::string why;
  {
    // Declared before the reader and so destroyed after it: the UTF-8 locale holds for as long as
    // libarchive works on the archive.
    const Utf8Names names;
    const Reader reader;
    archive_read_support_filter_all(reader.handle);
    archive_read_support_format_zip(reader.handle);
    archive_read_support_format_tar(reader.handle);
    archive_read_support_format_gnutar(reader.handle);
    archive_read_support_format_7zip(reader.handle);
    // A zip entry without the UTF-8 flag is in the writer's OEM code page.
    static_cast<void>(archive_read_set_format_option(reader.handle, "zip",
                                                     "hdrcharset", "CP852"));
    if (archive_read_open_filename(reader.handle,
                                   utf8::Text(archive_file).c_str(),
                                   65536) != ARCHIVE_OK) {
      why = Why(name, "nem bontható ki: ", ErrorOf(reader.handle));
    } else {
      why = UnpackEntries(reader.handle, name, into, limits);
    }
  }
  // The block above has already closed the archive and restored the locale; only the partly filled
  // folder is left to remove.
  if (!why.empty()) std::filesystem::remove_all(into, error);
  return why;
#else
  static_cast<void>(limits);
  return std::string(model::ArticleBefore(name)) + " " + name +
         " tömörített fájl: ez a változat nem bont ki, bontsa ki kézzel";
#endif
}

}  // namespace kit
