/*
 * Implements the device's NSString class as a native body holding the text twice, as UTF-8 and as
 * UTF-16, converted through ICU whenever the body is assigned. Length, indexing, equality,
 * hashing, prefix tests and comparison all work on UTF-16 code units, while UTF8String hands out a
 * pointer into the stored UTF-8 copy. Strings come from newString, nsstring, the UTF-8
 * initializers or initWithCoder:, each of which allocates or receives an instance and assigns its
 * body before handing it on. Building the class also installs defaultDescription for objects that
 * do not describe themselves, and CFSTR interns one string object per distinct C string.
 */
#include "platform/foundation/nsstring.h"

#include <unicode/unistr.h>

#include <cstdarg>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "platform/foundation/format.h"
#include "platform/foundation/nscoder.h"
#include "platform/foundation/numeric_text.h"
#include "platform/foundation/plist/nskeyedarchiver.h"
#include "platform/foundation/plist/nskeyedunarchiver.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"

namespace platform {
namespace {

using objc::Strong;

// Both encodings are kept so UTF8String can return a pointer straight into the body while length
// and characterAtIndex index UTF-16 units directly; assign is the one place that keeps the two
// copies in step.
struct StringBody : objc::NativeBody {
  std::string utf8;
  std::u16string utf16;
  // The hash of utf16, worked out on first use: a string never changes once made.
  unsigned long hash = 0;
  // Kept apart from hash so that a string whose hash really is 0 is not hashed again on every
  // call.
  bool hashed = false;

  // Decodes the UTF-8 into UTF-16 first, then rebuilds utf8 from that decoded text rather than
  // copying the input, so both copies describe the same characters.
  void assign(std::string_view text) {
    // Cleared first so a body that is assigned again hashes its new text instead of returning the
    // old cached value.
    hashed = false;
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    utf16.assign(reinterpret_cast<const char16_t*>(u.getBuffer()),
                 static_cast<std::size_t>(u.length()));
    utf8.clear();
    u.toUTF8String(utf8);
  }
  // UTF-16 input is stored as given; only the UTF-8 copy is derived, through ICU.
  void assign(std::u16string_view text) {
    hashed = false;
    utf16.assign(text);
    icu::UnicodeString u(text.data(), static_cast<int32_t>(text.size()));
    utf8.clear();
    u.toUTF8String(utf8);
  }
};

StringBody& body(id self) {
  return *objc::native<StringBody>(self);
}

// Returns an owned reference that is not autoreleased; nsstring adopts it into a Strong, while the
// selector methods autorelease it.
id newString(std::u16string_view text) {
  id s = objc::allocInstance(NSStringClass());
  body(s).assign(text);
  return s;
}

// On NULL the receiver that alloc produced is released before raising, so the half-made object is
// not leaked when the exception unwinds.
id initWithUTF8String(id self, SEL, const char* text) {
  if (!text) {
    objc::release(self);
    NSException::raise(NSInvalidArgumentException, "-[NSString initWithUTF8String:]: NULL cString");
  }
  body(self).assign(std::string_view(text));
  return self;
}
// Unlike the initializer, the class method answers nil for NULL instead of raising, and
// autoreleases the new string.
id stringWithUTF8String(id cls, SEL, const char* text) {
  if (!text) return nil;
  return objc::autorelease(initWithUTF8String(sel::alloc(cls), nullptr, text));
}
// The pointer stays valid only as long as the string object and its body do.
const char* utf8String(id self, SEL) {
  return body(self).utf8.c_str();
}
// Counts UTF-16 code units: "a☕" has length 2, but a character outside the Basic Multilingual
// Plane adds 2 because it is a surrogate pair.
unsigned long length(id self, SEL) {
  return body(self).utf16.size();
}
unsigned short characterAtIndex(id self, SEL, unsigned long index) {
  const auto& text = body(self).utf16;
  if (index >= text.size()) {
    NSException::raise(NSRangeException,
                       "-[NSString characterAtIndex:]: Range or index out of bounds");
  }
  return text[index];
}
// A nil or non-string `other` has no StringBody, so theirs is null and the answer is NO.
BOOL isEqualToString(id self, SEL, id other) {
  const auto* theirs = objc::native<StringBody>(other);
  return theirs && body(self).utf16 == theirs->utf16 ? YES : NO;
}
BOOL isEqual(id self, SEL cmd, id other) {
  return self == other || isEqualToString(self, cmd, other);
}
// Hashes the same UTF-16 units that isEqualToString compares, so equal strings always hash equal;
// the result is cached in the body.
unsigned long hash(id self, SEL) {
  StringBody& b = body(self);
  if (!b.hashed) {
    b.hash = std::hash<std::u16string>()(b.utf16);
    b.hashed = true;
  }
  return b.hash;
}
// These selectors never change a string, so a copy can be the same object with one more retain.
id copyWithZone(id self, SEL, void*) {
  return objc::retain(self);
}
id description(id self, SEL) {
  return self;
}
// A nil or non-string prefix answers NO; an empty prefix answers YES, as starts_with does.
BOOL hasPrefix(id self, SEL, id prefix) {
  if (!isString(prefix)) return NO;
  return std::u16string_view(body(self).utf16).starts_with(body(prefix).utf16) ? YES : NO;
}
BOOL hasSuffix(id self, SEL, id suffix) {
  if (!isString(suffix)) return NO;
  return std::u16string_view(body(self).utf16).ends_with(body(suffix).utf16) ? YES : NO;
}
// Raises for any non-string argument; otherwise joins the two UTF-16 sequences into a new
// autoreleased string.
id stringByAppendingString(id self, SEL, id other) {
  if (!isString(other)) {
    NSException::raise(NSInvalidArgumentException,
                       "-[NSString stringByAppendingString:]: nil argument");
  }
  return objc::autorelease(newString(body(self).utf16 + body(other).utf16));
}
// An index equal to the length is allowed and returns the whole string; the cut is made in UTF-16
// units.
id substringToIndex(id self, SEL, unsigned long index) {
  const auto& text = body(self).utf16;
  if (index > text.size()) {
    NSException::raise(NSRangeException,
                       "-[NSString substringToIndex:]: Index " + std::to_string(index) +
                           " out of bounds; string length " + std::to_string(text.size()));
  }
  return objc::autorelease(newString(std::u16string_view(text).substr(0, index)));
}
id substringFromIndex(id self, SEL, unsigned long index) {
  const auto& text = body(self).utf16;
  if (index > text.size()) {
    NSException::raise(NSRangeException,
                       "-[NSString substringFromIndex:]: Index " + std::to_string(index) +
                           " out of bounds; string length " + std::to_string(text.size()));
  }
  return objc::autorelease(newString(std::u16string_view(text).substr(index)));
}
// Orders by raw UTF-16 unit values rather than by locale, then folds compare's int to -1, 0 or 1:
// "a" against "b" gives -1.
long compare(id self, SEL, id other) {
  if (!isString(other)) {
    NSException::raise(NSInvalidArgumentException, "-[NSString compare:]: nil argument");
  }
  int c = body(self).utf16.compare(body(other).utf16);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
BOOL boolValue(id self, SEL) {
  return stringBoolValue(body(self).utf16) ? YES : NO;
}
int intValue(id self, SEL) {
  return stringIntValue(body(self).utf16);
}
// Parses as long long and narrows to long.
long integerValue(id self, SEL) {
  return static_cast<long>(stringLongLongValue(body(self).utf16));
}
long long longLongValue(id self, SEL) {
  return stringLongLongValue(body(self).utf16);
}
double doubleValue(id self, SEL) {
  return stringDoubleValue(body(self).utf16);
}

// "<Class: 0x...>" for objects that do not describe themselves; a class describes itself by name.
id defaultDescription(id object) {
  // When the object's class is a metaclass, the object is itself a class and is described by its
  // bare name.
  bool isClass = class_isMetaClass(object_getClass(object));
  std::string text =
      isClass ? objc::className(object)
              : formatString("<%s: %p>", objc::className(object), static_cast<void*>(object));
  // leak takes the reference out of the Strong so that autorelease balances it.
  return objc::autorelease(nsstring(text).leak());
}

// The characters under "NS.string", as Foundation writes a string that is not written plain.
void encodeWithCoder(id self, SEL, id coder) {
  // Goes through encodePropertyList, which raises unless `coder` is an archiver that is still
  // encoding.
  encodePropertyList(coder, "NS.string", plist::Value(body(self).utf8));
}
id initWithCoder(id self, SEL, id coder) {
  const plist::Value* text = decodePropertyList(coder, "NS.string");
  // A missing key and a value of another kind, such as a number, both raise
  // NSInvalidUnarchiveOperationException.
  if (!text || !text->is<std::string>()) {
    NSException::raise(NSInvalidUnarchiveOperationException,
                       "-[NSString initWithCoder:]: NS.string is missing or not a string");
  }
  body(self).assign(std::string_view(text->as<std::string>()));
  return self;
}

}  // namespace

Class NSStringClass() {
  // The static builds the class once on first call; later calls return the same Class.
  static Class cls = objc::deviceClass("NSString", objc::rootClass(), [](objc::ClassBuilder& b) {
    b.body<StringBody>()
        .classMethod(sel::stringWithUTF8String, stringWithUTF8String)
        .method(sel::initWithUTF8String, initWithUTF8String)
        .method(sel::UTF8String, utf8String)
        .method(sel::length, length)
        .method(sel::characterAtIndex, characterAtIndex)
        .method(sel::isEqualToString, isEqualToString)
        .method(sel::isEqual, isEqual)
        .method(sel::hash, hash)
        .method(sel::copyWithZone, copyWithZone)
        .method(sel::description, description)
        .method(sel::hasPrefix, hasPrefix)
        .method(sel::hasSuffix, hasSuffix)
        .method(sel::stringByAppendingString, stringByAppendingString)
        .method(sel::substringToIndex, substringToIndex)
        .method(sel::substringFromIndex, substringFromIndex)
        .method(sel::compare, compare)
        .method(sel::boolValue, boolValue)
        .method(sel::intValue, intValue)
        .method(sel::integerValue, integerValue)
        .method(sel::longLongValue, longLongValue)
        .method(sel::doubleValue, doubleValue)
        .method(sel::encodeWithCoder, encodeWithCoder)
        .method(sel::initWithCoder, initWithCoder);
  });
  // Runs on every call, installing the same hook each time.
  objc::setDefaultDescription(defaultDescription);
  return cls;
}

// The Strong owns the new string and releases it when it goes out of scope.
objc::Strong nsstring(std::string_view text) {
  id s = objc::allocInstance(NSStringClass());
  body(s).assign(text);
  return Strong::adopt(s);
}

objc::Strong nsstring(std::u16string_view text) {
  return Strong::adopt(newString(text));
}

// nil and non-strings both give an empty result, the same as an empty NSString does.
std::u16string utf16(id object) {
  return isString(object) ? body(object).utf16 : std::u16string();
}

// nil and non-strings both give `fallback`.
std::string utf8(id object, std::string_view fallback) {
  if (!isString(object)) return std::string(fallback);
  return body(object).utf8;
}

bool isString(id object) {
  return objc::native<StringBody>(object) != nullptr;
}

objc::Strong stringWithFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatWithArguments(format, args);
  va_end(args);
  return nsstring(text);
}

}  // namespace platform

// The same text always yields the same object, looked up by the C string's bytes up to its first
// NUL.
id CFSTR(const char* text) {
  // Constant strings are interned and live for the rest of the process, like the literals
  // a compiler emits.
  static auto* constants = new std::unordered_map<std::string, id>();
  auto it = constants->find(text);
  if (it != constants->end()) return it->second;
  // leak gives up the Strong's reference, so the map holds it for good.
  id s = platform::nsstring(text).leak();
  constants->emplace(text, s);
  return s;
}
