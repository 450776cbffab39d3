#pragma once
// Builds Debian packages in memory for tests, good ones and hostile ones, with libarchive's
// writers: tar members of any kind (files, folders, links, hard links, device files), ar
// archives of any members, and a tar header that claims a size it does not hold.

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform::packages::testing {

// One tar entry: 'f' file, 'd' folder, 'l' symbolic link (data: its target), 'h' hard link
// (data: its target), 'c' character device.
struct TarItem {
  TarItem(std::string path, char type = 'f', std::string data = "", unsigned mode = 0644)
      : path(std::move(path)), type(type), data(std::move(data)), mode(mode) {}
  std::string path;
  char type;
  std::string data;
  unsigned mode;
};

inline la_ssize_t appendTo(archive*, void* out, const void* buffer, size_t length) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(buffer), length);
  return static_cast<la_ssize_t>(length);
}

// A tar archive of `items`, compressed with `filter` (ARCHIVE_FILTER_GZIP, _XZ, _NONE, ...).
inline std::string tarArchive(const std::vector<TarItem>& items, int filter = ARCHIVE_FILTER_GZIP) {
  std::string out;
  archive* a = archive_write_new();
  archive_write_set_format_gnutar(a);
  archive_write_add_filter(a, filter);
  archive_write_set_bytes_in_last_block(a, 1);
  archive_write_open(a, &out, nullptr, appendTo, nullptr);
  for (const TarItem& item : items) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, item.path.c_str());
    archive_entry_set_perm(e, item.mode);
    archive_entry_set_mtime(e, 1700000000, 0);
    switch (item.type) {
      case 'd':
        archive_entry_set_filetype(e, AE_IFDIR);
        archive_entry_set_perm(e, 0755);
        break;
      case 'l':
        archive_entry_set_filetype(e, AE_IFLNK);
        archive_entry_set_symlink(e, item.data.c_str());
        break;
      case 'h':
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_hardlink(e, item.data.c_str());
        break;
      case 'c':
        archive_entry_set_filetype(e, AE_IFCHR);
        archive_entry_set_rdev(e, 0x0101);
        break;
      default:
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_size(e, static_cast<la_int64_t>(item.data.size()));
    }
    if (archive_write_header(a, e) != ARCHIVE_OK)
      throw std::runtime_error(std::string("tar header: ") + archive_error_string(a));
    if (item.type == 'f' && !item.data.empty())
      archive_write_data(a, item.data.data(), item.data.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

struct ArMember {
  std::string name;
  std::string data;
};

// An ar archive of `members`, as dpkg-deb writes one.
inline std::string arArchive(const std::vector<ArMember>& members) {
  std::string out;
  archive* a = archive_write_new();
  archive_write_set_format_ar_svr4(a);
  archive_write_set_bytes_in_last_block(a, 1);
  archive_write_open(a, &out, nullptr, appendTo, nullptr);
  for (const ArMember& m : members) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.name.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(m.data.size()));
    if (archive_write_header(a, e) != ARCHIVE_OK)
      throw std::runtime_error(std::string("ar header: ") + archive_error_string(a));
    archive_write_data(a, m.data.data(), m.data.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

// A control file with the fields every package needs, and `extra` lines after them.
inline std::string controlFile(const std::string& name = "net.example.tweak",
                               const std::string& version = "1.0",
                               const std::string& architecture = "amd64",
                               const std::string& extra = "") {
  return "Package: " + name + "\nVersion: " + version + "\nArchitecture: " + architecture +
         "\nMaintainer: Someone <someone@example.net>\n" + extra +
         "Description: a package for tests\n";
}

// The files of a small tweak: an extension, its filter, and a settings entry.
inline std::vector<TarItem> tweakFiles(const std::string& marker = "v1") {
  return {
      {"./", 'd'},
      {"./Library/", 'd'},
      {"./Library/MobileSubstrate/", 'd'},
      {"./Library/MobileSubstrate/DynamicLibraries/", 'd'},
      {"./Library/MobileSubstrate/DynamicLibraries/Tweak.dylib", 'f', "library " + marker, 0755},
      {"./Library/MobileSubstrate/DynamicLibraries/Tweak.plist", 'f', "filter " + marker},
      {"./Library/PreferenceLoader/", 'd'},
      {"./Library/PreferenceLoader/Preferences/", 'd'},
      {"./Library/PreferenceLoader/Preferences/Tweak.plist", 'f', "entry " + marker}};
}

// A whole package: debian-binary, control.tar.gz with `control`, data.tar.gz with `files`.
inline std::string debOf(const std::string& control, const std::vector<TarItem>& files) {
  return arArchive({{"debian-binary", "2.0\n"},
                    {"control.tar.gz", tarArchive({{"./", 'd'}, {"./control", 'f', control}})},
                    {"data.tar.gz", tarArchive(files)}});
}

// An uncompressed tar of one file whose header claims `claimed` bytes while it holds `data`;
// with `typeflag` ('5': a folder) the entry is of that tar type instead.
inline std::string tarClaiming(const std::string& path, const std::string& data,
                               std::uint64_t claimed, char typeflag = '0') {
  std::string tar = tarArchive({{path, 'f', data}}, ARCHIVE_FILTER_NONE);
  tar[156] = typeflag;
  // The size field: 11 octal digits and a NUL at offset 124; the checksum at 148 is the sum of
  // the header's bytes with its own field taken as spaces.
  char size[13];
  std::snprintf(size, sizeof size, "%011llo", static_cast<unsigned long long>(claimed));
  std::memcpy(&tar[124], size, 12);
  std::memset(&tar[148], ' ', 8);
  unsigned sum = 0;
  for (int i = 0; i < 512; ++i) sum += static_cast<unsigned char>(tar[static_cast<std::size_t>(i)]);
  char check[8];
  std::snprintf(check, sizeof check, "%06o", sum);
  std::memcpy(&tar[148], check, 7);
  tar[155] = ' ';
  return tar;
}

}  // namespace platform::packages::testing
