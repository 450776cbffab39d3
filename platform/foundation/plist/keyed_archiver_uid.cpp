/*
 * Implements the device's __NSCFKeyedArchiverUID class as a native body holding one 32-bit entry
 * index. keyedArchiverUid allocates an instance and sets the index; keyedArchiverUidValue reads
 * the index back from any object and yields nothing when the object has no such body. Equality and
 * hash both go by that index, so two distinct UID objects with the same value compare equal and
 * hash alike.
 */
#include "platform/foundation/plist/keyed_archiver_uid.h"

#include <functional>
#include <string>

#include "platform/foundation/format.h"
#include "platform/foundation/nsstring.h"
#include "platform/objc/class_builder.h"

namespace platform {
namespace {

struct UidBody : objc::NativeBody {
  std::uint32_t value = 0;
};

BOOL isEqual(id self, SEL, id other) {
  const std::optional<std::uint32_t> theirs = keyedArchiverUidValue(other);
  // A non-UID `other` gives nullopt and so NO; two separate objects holding the same index are
  // equal.
  return self == other || (theirs && *theirs == objc::native<UidBody>(self)->value) ? YES : NO;
}
unsigned long hash(id self, SEL) {
  return std::hash<std::uint32_t>()(objc::native<UidBody>(self)->value);
}
// The index is set once, by keyedArchiverUid, and no selector changes it, so a copy is the same
// object retained.
id copyWithZone(id self, SEL, void*) {
  return objc::retain(self);
}
// The platform's text: "<CFKeyedArchiverUID 0x...>{value = 5}".
id description(id self, SEL) {
  const std::string text =
      formatString("<CFKeyedArchiverUID %p>{value = %u}", static_cast<void*>(self),
                   objc::native<UidBody>(self)->value);
  return objc::autorelease(nsstring(text).leak());
}

}  // namespace

Class KeyedArchiverUidClass() {
  static Class cls =
      objc::deviceClass("__NSCFKeyedArchiverUID", objc::rootClass(), [](objc::ClassBuilder& b) {
        b.body<UidBody>()
            .method(sel::isEqual, isEqual)
            .method(sel::hash, hash)
            .method(sel::copyWithZone, copyWithZone)
            .method(sel::description, description);
      });
  return cls;
}

objc::Strong keyedArchiverUid(std::uint32_t value) {
  id uid = objc::allocInstance(KeyedArchiverUidClass());
  objc::native<UidBody>(uid)->value = value;
  return objc::Strong::adopt(uid);
}

std::optional<std::uint32_t> keyedArchiverUidValue(id object) {
  const UidBody* body = objc::native<UidBody>(object);
  if (body == nullptr) return std::nullopt;
  return body->value;
}

}  // namespace platform
