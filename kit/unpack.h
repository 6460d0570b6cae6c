// Unpacking the archive a student uploaded (.zip, .tar.gz, .tgz, .tar,
// .7z), or the class as one archive, into a folder of its own, with
// libarchive. Nothing leaves that folder: an entry with "..", an absolute
// path or a link refuses the whole archive, as does one that would unpack
// to more than the caps allow (a small archive can unpack to gigabytes).
// A name that is not UTF-8 is read as code page 852, which Windows' own zip
// writes on a Hungarian machine. A Mac's __MACOSX/ and .DS_Store are left
// out.

#ifndef LISTCHECK_KIT_UNPACK_H_
#define LISTCHECK_KIT_UNPACK_H_

#include <cstdint>
#include <filesystem>
#include <string>

namespace kit {

struct UnpackLimits {
  std::uint64_t bytes = std::uint64_t{256} << 20;  // all entries together
  std::uint64_t entries = 10000;
};

// Whether this build can unpack archives at all (it is built without
// libarchive where that is missing, as in the Windows build).
bool CanUnpack();

// Whether `path`'s name is that of an archive this unpacks.
bool IsArchive(const std::filesystem::path& path);

// `path`'s name without the ending that makes it an archive's:
// "osztaly.tar.gz" gives "osztaly".
std::string ArchiveStem(const std::filesystem::path& path);

// Unpacks `archive` into `into`, which it makes; gives "" or why not, in
// Hungarian, naming the archive by its file name.
std::string Unpack(const std::filesystem::path& archive,
                   const std::filesystem::path& into,
                   const UnpackLimits& limits = {});

}  // namespace kit

#endif  // LISTCHECK_KIT_UNPACK_H_
