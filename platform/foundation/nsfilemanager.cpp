#include "platform/foundation/nsfilemanager.h"

#include <filesystem>

#include "platform/foundation/device_root.h"
#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsnumber.h"
#include "platform/foundation/nsstring.h"
#include "platform/foundation/read_only_folders.h"
#include "platform/objc/class_builder.h"

namespace platform {
namespace {

// The one shared manager; it lives as long as the device library.
id defaultManager(id cls, SEL) {
  static id shared = objc::allocInstance(reinterpret_cast<Class>(cls));
  return shared;
}

void clearError(void* error) {
  if (error) *static_cast<id*>(error) = nil;
}

// YES when a file, folder or anything else is at the device path, following symbolic links
// (a link to nothing counts as absent).
BOOL fileExistsAtPath(id, SEL, id path) {
  auto hostPath = resolveDevicePath(utf8(path));
  std::error_code ec;
  return hostPath && std::filesystem::exists(*hostPath, ec) ? YES : NO;
}

// The size (NSFileSize, in bytes; 0 for anything but a regular file) and kind (NSFileType) of
// what is at the device path, following links; nil when nothing is there.
id attributesOfItemAtPath(id, SEL, id path, void* error) {
  clearError(error);
  auto hostPath = resolveDevicePath(utf8(path));
  std::error_code ec;
  if (!hostPath) return nil;
  auto status = std::filesystem::status(*hostPath, ec);
  if (ec || !std::filesystem::exists(status)) return nil;
  bool regular = std::filesystem::is_regular_file(status);
  unsigned long long size = regular ? std::filesystem::file_size(*hostPath, ec) : 0;
  if (ec) return nil;
  const char* type = regular                                 ? kNSFileTypeRegular
                     : std::filesystem::is_directory(status) ? kNSFileTypeDirectory
                                                             : kNSFileTypeUnknown;
  objc::Strong attributes = mutableDictionary();
  setObjectForKey(attributes, kNSFileSize, nsnumber(static_cast<long long>(size)));
  setObjectForKey(attributes, kNSFileType, nsstring(type));
  return objc::autorelease(attributes.leak());
}

// Removes the file, link or folder (with everything in it) at the device path; NO when nothing
// is there or its folder refuses writes.
BOOL removeItemAtPath(id, SEL, id path, void* error) {
  clearError(error);
  auto hostPath = resolveDevicePath(utf8(path));
  std::error_code ec;
  if (!hostPath || folderRefusesWrites(hostPath->parent_path())) return NO;
  if (!std::filesystem::exists(std::filesystem::symlink_status(*hostPath, ec))) return NO;
  return std::filesystem::remove_all(*hostPath, ec) > 0 && !ec ? YES : NO;
}

// Renames what is at the device path `from` to `to`, in one step; NO when nothing is at `from`,
// something is at `to` already (as Foundation refuses), or either folder refuses writes.
BOOL moveItemAtPath(id, SEL, id from, id to, void* error) {
  clearError(error);
  auto source = resolveDevicePath(utf8(from));
  auto target = resolveDevicePath(utf8(to));
  std::error_code ec;
  if (!source || !target) return NO;
  if (folderRefusesWrites(source->parent_path()) || folderRefusesWrites(target->parent_path()))
    return NO;
  if (!std::filesystem::exists(std::filesystem::symlink_status(*source, ec))) return NO;
  if (std::filesystem::exists(std::filesystem::symlink_status(*target, ec))) return NO;
  std::filesystem::rename(*source, *target, ec);
  return ec ? NO : YES;
}

}  // namespace

Class NSFileManagerClass() {
  static Class cls =
      objc::deviceClass("NSFileManager", objc::rootClass(), [](objc::ClassBuilder& b) {
        b.classMethod(sel::defaultManager, defaultManager)
            .method(sel::fileExistsAtPath, fileExistsAtPath)
            .method(sel::attributesOfItemAtPath_error, attributesOfItemAtPath)
            .method(sel::removeItemAtPath_error, removeItemAtPath)
            .method(sel::moveItemAtPath_toPath_error, moveItemAtPath);
      });
  return cls;
}

}  // namespace platform
