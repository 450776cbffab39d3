#pragma once
// NSFileManager, as far as asking whether something exists at a device path, its size and kind,
// and moving or removing it.

#include "platform/objc/object.h"

namespace platform {

// The class "NSFileManager".
Class NSFileManagerClass();

// The keys and the file type values of attributesOfItemAtPath:error:'s dictionary.
inline constexpr const char* kNSFileSize = "NSFileSize";
inline constexpr const char* kNSFileType = "NSFileType";
inline constexpr const char* kNSFileTypeRegular = "NSFileTypeRegular";
inline constexpr const char* kNSFileTypeDirectory = "NSFileTypeDirectory";
inline constexpr const char* kNSFileTypeUnknown = "NSFileTypeUnknown";

}  // namespace platform

namespace sel {
using platform::objc::Selector;
inline const Selector<id()> defaultManager{"defaultManager"};
inline const Selector<BOOL(id)> fileExistsAtPath{"fileExistsAtPath:"};
// The error argument (NSError **, here an untyped pointer) may be null; the device reports
// failure by the result alone and sets a given error to nil either way.
inline const Selector<id(id, void*)> attributesOfItemAtPath_error{"attributesOfItemAtPath:error:"};
inline const Selector<BOOL(id, void*)> removeItemAtPath_error{"removeItemAtPath:error:"};
inline const Selector<BOOL(id, id, void*)> moveItemAtPath_toPath_error{
    "moveItemAtPath:toPath:error:"};
}  // namespace sel
