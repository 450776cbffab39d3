/*
 * Implements the device's NSArray and NSMutableArray classes on a native body that holds a vector
 * of strong references. The class methods and the nsarray helpers build instances through
 * newArray, the selector functions read or change the vector through elementsOf, and NSArrayClass
 * and NSMutableArrayClass register them, with the mutable class inheriting the body and every read
 * method. Out-of-range indexes raise NSRangeException, and mutators given nil raise
 * NSInvalidArgumentException. Arrays archive to and unarchive from a coder under the key
 * NS.objects.
 */
#include "platform/foundation/nsarray.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/collection_description.h"
#include "platform/foundation/nscoder.h"
#include "platform/foundation/nsstring.h"
#include "platform/foundation/plist/nskeyedarchiver.h"
#include "platform/foundation/plist/nskeyedunarchiver.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"

namespace platform {
namespace {

using objc::Strong;

// Native storage behind each instance; the vector's Strong references keep their elements alive
// while they stay in the array.
struct ArrayBody : objc::NativeBody {
  std::vector<Strong> elements;
};

std::vector<Strong>& elementsOf(id self) {
  return objc::native<ArrayBody>(self)->elements;
}

// Decides by class rather than by a flag in the body, so copyWithZone treats any NSMutableArray
// instance as mutable.
bool isMutable(id self) {
  return objc::isKindOf(self, NSMutableArrayClass());
}

// Allocates an instance of cls and fills it with the given references, so the elements are shared
// with the source rather than copied. Returns the reference from allocInstance, which the caller
// autoreleases or adopts.
id newArray(Class cls, std::span<const Strong> elements) {
  id a = objc::allocInstance(cls);
  elementsOf(a).assign(elements.begin(), elements.end());
  return a;
}

// Builds the message from the receiver's class and current count: objectAtIndex: 5 on a
// three-element NSMutableArray raises "-[NSMutableArray objectAtIndex:]: index 5 beyond bounds [0
// .. 2]", and any index on an empty array reports "for empty array".
[[noreturn]] void raiseBeyondBounds(id self, const char* method, unsigned long index) {
  auto count = elementsOf(self).size();
  std::string range =
      count == 0 ? "for empty array" : "beyond bounds [0 .. " + std::to_string(count - 1) + "]";
  NSException::raise(NSRangeException, std::string("-[") + objc::className(self) + " " + method +
                                           "]: index " + std::to_string(index) + " " + range);
}

void requireObject(id self, id object, const char* method) {
  if (!object) {
    NSException::raise(NSInvalidArgumentException, std::string("-[") + objc::className(self) + " " +
                                                       method + "]: object cannot be nil");
  }
}

// The receiver is the class object, so when NSMutableArray inherits this class method it gets back
// a mutable instance.
id array(id cls, SEL) {
  return objc::autorelease(newArray(reinterpret_cast<Class>(cls), {}));
}
// An argument without an array body gets an empty span from arrayElements, and so yields an empty
// array.
id arrayWithArray(id cls, SEL, id other) {
  return objc::autorelease(newArray(reinterpret_cast<Class>(cls), arrayElements(other)));
}
unsigned long count(id self, SEL) {
  return elementsOf(self).size();
}
// The index is unsigned, so a negative value passed in wraps to a huge number and raises here
// instead of reading past the end.
id objectAtIndex(id self, SEL, unsigned long index) {
  if (index >= elementsOf(self).size()) raiseBeyondBounds(self, "objectAtIndex:", index);
  return elementsOf(self)[index];
}
// Returns nil when the array is empty instead of raising, unlike objectAtIndex:.
id firstObject(id self, SEL) {
  return elementsOf(self).empty() ? nil : elementsOf(self).front().get();
}
id lastObject(id self, SEL) {
  return elementsOf(self).empty() ? nil : elementsOf(self).back().get();
}
// Linear search by isEqual, so an equal but distinct object matches; returns NSNotFound when
// nothing matches, as on an empty array.
unsigned long indexOfObject(id self, SEL, id object) {
  const auto& elements = elementsOf(self);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (sel::isEqual(elements[i], object)) return i;
  }
  return NSNotFound;
}
// A nil object answers NO without a search.
BOOL containsObject(id self, SEL cmd, id object) {
  return object && indexOfObject(self, cmd, object) != NSNotFound ? YES : NO;
}
// Equal when the other has an array body of the same length and each pair at the same position is
// isEqual, so an NSArray and an NSMutableArray with the same elements compare equal.
BOOL isEqual(id self, SEL, id other) {
  if (self == other) return YES;
  if (!objc::native<ArrayBody>(other)) return NO;
  const auto& a = elementsOf(self);
  const auto& b = elementsOf(other);
  if (a.size() != b.size()) return NO;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!sel::isEqual(a[i], b[i])) return NO;
  }
  return YES;
}
// Uses the count alone, so arrays that isEqual calls equal always hash equally, while any two
// arrays of the same length collide.
unsigned long hash(id self, SEL) {
  return elementsOf(self).size();
}
// An immutable array returns itself retained. A mutable one yields a new immutable NSArray that
// shares its elements, so later changes to the original do not show in the copy.
id copyWithZone(id self, SEL, void*) {
  if (!isMutable(self)) return objc::retain(self);
  return newArray(NSArrayClass(), elementsOf(self));
}
id mutableCopyWithZone(id self, SEL, void*) {
  return newArray(NSMutableArrayClass(), elementsOf(self));
}
id description(id self, SEL) {
  std::vector<id> elements;
  for (const Strong& e : elementsOf(self)) elements.push_back(e);
  return objc::autorelease(nsstring(detail::describeList(elements)).leak());
}

void addObject(id self, SEL, id object) {
  requireObject(self, object, "addObject:");
  elementsOf(self).emplace_back(object);
}
// Allows index == count, which appends; only a larger index raises.
void insertObjectAtIndex(id self, SEL, id object, unsigned long index) {
  requireObject(self, object, "insertObject:atIndex:");
  auto& elements = elementsOf(self);
  if (index > elements.size()) raiseBeyondBounds(self, "insertObject:atIndex:", index);
  elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(index), Strong(object));
}
void removeObjectAtIndex(id self, SEL, unsigned long index) {
  auto& elements = elementsOf(self);
  if (index >= elements.size()) raiseBeyondBounds(self, "removeObjectAtIndex:", index);
  Strong keep = elements[index];  // keeps the element alive until the array is consistent
  elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(index));
}
// Matching elements move into removed, which outlives the assignment to elements, so any release
// happens only after the array already holds just the kept ones.
void removeObject(id self, SEL, id object) {
  std::vector<Strong> removed;
  auto& elements = elementsOf(self);
  std::vector<Strong> kept;
  for (Strong& e : elements) (sel::isEqual(e, object) ? removed : kept).push_back(std::move(e));
  elements = std::move(kept);
}
// Swapping into a local empties the array first; the old elements are released when removed goes
// out of scope.
void removeAllObjects(id self, SEL) {
  std::vector<Strong> removed;
  removed.swap(elementsOf(self));
}
// Does nothing on an empty array instead of raising; keep holds the last element until pop_back
// has finished.
void removeLastObject(id self, SEL) {
  auto& elements = elementsOf(self);
  if (elements.empty()) return;
  Strong keep = elements.back();
  elements.pop_back();
}

// References to the elements under "NS.objects", as Foundation archives an array.
void encodeWithCoder(id self, SEL, id coder) {
  encodeArrayOfObjects(coder, elementsOf(self), "NS.objects");
}
// Checks every decoded element before storing any of them, so the first nil raises with its index
// and the receiver's elements stay unchanged.
id initWithCoder(id self, SEL, id coder) {
  std::vector<Strong> elements = decodeArrayOfObjects(coder, "NS.objects");
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (!elements[i]) {
      NSException::raise(NSInvalidArgumentException,
                         "*** -[NSArray initWithObjects:count:]: attempt to insert nil object "
                         "from objects[" +
                             std::to_string(i) + "]");
    }
  }
  elementsOf(self) = std::move(elements);
  return self;
}

}  // namespace

// Built once, on the first call, through a function-local static; the class carries ArrayBody,
// which NSMutableArray inherits.
Class NSArrayClass() {
  static Class cls = objc::deviceClass("NSArray", objc::rootClass(), [](objc::ClassBuilder& b) {
    b.body<ArrayBody>()
        .classMethod(sel::array, array)
        .classMethod(sel::arrayWithArray, arrayWithArray)
        .method(sel::count, count)
        .method(sel::objectAtIndex, objectAtIndex)
        .method(sel::firstObject, firstObject)
        .method(sel::lastObject, lastObject)
        .method(sel::indexOfObject, indexOfObject)
        .method(sel::containsObject, containsObject)
        .method(sel::isEqual, isEqual)
        .method(sel::hash, hash)
        .method(sel::copyWithZone, copyWithZone)
        .method(sel::mutableCopyWithZone, mutableCopyWithZone)
        .method(sel::description, description)
        .method(sel::encodeWithCoder, encodeWithCoder)
        .method(sel::initWithCoder, initWithCoder);
  });
  return cls;
}

// Subclass of NSArray that adds only the mutators; calling NSArrayClass() here ensures the
// superclass exists first.
Class NSMutableArrayClass() {
  static Class cls = objc::deviceClass("NSMutableArray", NSArrayClass(), [](objc::ClassBuilder& b) {
    b.method(sel::addObject, addObject)
        .method(sel::insertObject_atIndex, insertObjectAtIndex)
        .method(sel::removeObjectAtIndex, removeObjectAtIndex)
        .method(sel::removeObject, removeObject)
        .method(sel::removeAllObjects, removeAllObjects)
        .method(sel::removeLastObject, removeLastObject);
  });
  return cls;
}

// Each id goes into a Strong with no nil check. The result is adopted rather than autoreleased, so
// the returned Strong owns the reference from allocation.
objc::Strong nsarray(std::initializer_list<id> objects) {
  id a = newArray(NSArrayClass(), {});
  for (id o : objects) elementsOf(a).emplace_back(o);
  return Strong::adopt(a);
}

// Takes the vector by value and moves it into the body as it is.
objc::Strong nsarray(std::vector<objc::Strong> elements) {
  id a = newArray(NSArrayClass(), {});
  elementsOf(a) = std::move(elements);
  return Strong::adopt(a);
}

objc::Strong mutableArray() {
  return Strong::adopt(newArray(NSMutableArrayClass(), {}));
}

// Works for either class and returns an empty span for an object with no array body; the span
// stays valid only while the array lives unchanged.
std::span<const objc::Strong> arrayElements(id array) {
  auto* body = objc::native<ArrayBody>(array);
  if (!body) return {};
  return body->elements;
}

}  // namespace platform
