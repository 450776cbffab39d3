/*
 * Implements the device's NSNumber class on a native body that records whether a number is a
 * boolean, an integer or a real. Integers are kept as a long long plus a flag for unsigned values
 * above LLONG_MAX, so the full ranges of both long long and unsigned long long survive. Factories
 * set kind and value, and the accessors convert with C-style casts that saturate for reals.
 * Equality, hashing and ordering compare integers exactly and fall back to doubles only when a
 * real is involved. Numbers archive under NS.number as a boolean, integer or real property-list
 * value.
 */
#include "platform/foundation/nsnumber.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/foundation/format.h"
#include "platform/foundation/nscoder.h"
#include "platform/foundation/nsstring.h"
#include "platform/foundation/plist/nskeyedarchiver.h"
#include "platform/foundation/plist/nskeyedunarchiver.h"
#include "platform/foundation/plist/property_list_objects.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"

namespace platform {
namespace {

using objc::Strong;

struct NumberBody : objc::NativeBody {
  NumberKind kind = NumberKind::Integer;
  long long integer = 0;          // the integer, or its low 64 bits when aboveLongLongMax
  bool aboveLongLongMax = false;  // an unsigned integer above LLONG_MAX
  double real = 0;

  // Reinterprets the stored bits as unsigned: 2^64 − 1, stored as -1 with the flag set, comes back
  // from bits() as 18446744073709551615.
  unsigned long long bits() const { return static_cast<unsigned long long>(integer); }
  // Integers above LLONG_MAX convert through their unsigned bits, so 2^63 reads as about 9.22e18
  // rather than as a negative value.
  double asDouble() const {
    if (kind == NumberKind::Real) return real;
    return aboveLongLongMax ? static_cast<double>(bits()) : static_cast<double>(integer);
  }
  // Converts to an integer type the way a C cast would, but saturating instead of undefined
  // when a real is out of range (NaN reads as 0).
  template <class T>
  T as() const {
    if (kind != NumberKind::Real) return static_cast<T>(integer);  // modulo 2^n, as a C cast
    if (std::isnan(real)) return 0;
    // Saturating examples: 3e10 as int gives INT_MAX, and -1.5 as unsigned long long gives 0,
    // because that type's min() is 0.
    if (real <= static_cast<double>(std::numeric_limits<T>::min()))
      return std::numeric_limits<T>::min();
    if (real >= static_cast<double>(std::numeric_limits<T>::max()))
      return std::numeric_limits<T>::max();
    return static_cast<T>(real);
  }
};

NumberBody& body(id self) {
  return *objc::native<NumberBody>(self);
}

// Leaves aboveLongLongMax false; only newUnsigned sets it.
id newNumber(NumberKind kind, long long integer, double real) {
  id n = objc::allocInstance(NSNumberClass());
  body(n).kind = kind;
  body(n).integer = integer;
  body(n).real = real;
  return n;
}

id newUnsigned(unsigned long long value) {
  id n = newNumber(NumberKind::Integer, static_cast<long long>(value), 0);
  body(n).aboveLongLongMax = value > static_cast<unsigned long long>(LLONG_MAX);
  return n;
}

// Orders two integer numbers by value, unsigned ones above LLONG_MAX included.
int compareIntegers(const NumberBody& a, const NumberBody& b) {
  // A number flagged above LLONG_MAX is greater than any unflagged one, including a negative one
  // whose bits look larger when read as unsigned.
  if (a.aboveLongLongMax != b.aboveLongLongMax) return a.aboveLongLongMax ? 1 : -1;
  // When both are flagged, they compare as unsigned bits.
  if (a.aboveLongLongMax) return a.bits() < b.bits() ? -1 : (a.bits() > b.bits() ? 1 : 0);
  return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
}

id numberWithBool(id, SEL, BOOL v) {
  return objc::autorelease(newNumber(NumberKind::Boolean, v ? 1 : 0, 0));
}
id numberWithInt(id, SEL, int v) {
  return objc::autorelease(newNumber(NumberKind::Integer, v, 0));
}
id numberWithInteger(id, SEL, long v) {
  return objc::autorelease(newNumber(NumberKind::Integer, v, 0));
}
id numberWithLongLong(id, SEL, long long v) {
  return objc::autorelease(newNumber(NumberKind::Integer, v, 0));
}
id numberWithUnsignedLongLong(id, SEL, unsigned long long v) {
  return objc::autorelease(newUnsigned(v));
}
id numberWithDouble(id, SEL, double v) {
  return objc::autorelease(newNumber(NumberKind::Real, 0, v));
}

BOOL boolValue(id self, SEL) {
  const NumberBody& n = body(self);
  // A nonzero real, NaN included, reads as YES.
  return (n.kind == NumberKind::Real ? n.real != 0 : n.integer != 0) ? YES : NO;
}
int intValue(id self, SEL) {
  return body(self).as<int>();
}
long integerValue(id self, SEL) {
  return body(self).as<long>();
}
long long longLongValue(id self, SEL) {
  return body(self).as<long long>();
}
unsigned long long unsignedLongLongValue(id self, SEL) {
  return body(self).as<unsigned long long>();
}
double doubleValue(id self, SEL) {
  return body(self).asDouble();
}
// A boolean reports c, an unsigned integer above LLONG_MAX reports Q, and any other integer
// reports q; the return after the switch covers a kind value outside the enum.
const char* objCType(id self, SEL) {
  switch (body(self).kind) {
    case NumberKind::Boolean:
      return "c";
    case NumberKind::Integer:
      return body(self).aboveLongLongMax ? "Q" : "q";
    case NumberKind::Real:
      return "d";
  }
  return "q";
}
BOOL isEqualToNumber(id self, SEL, id other) {
  if (!isNumber(other)) return NO;
  const NumberBody& a = body(self);
  const NumberBody& b = body(other);
  // Two non-reals compare exactly, so a boolean YES equals the integer 1. Once a real is involved,
  // both sides become doubles, so 1 equals 1.0.
  if (a.kind != NumberKind::Real && b.kind != NumberKind::Real)
    return compareIntegers(a, b) == 0 ? YES : NO;
  return a.asDouble() == b.asDouble() ? YES : NO;
}
BOOL isEqual(id self, SEL cmd, id other) {
  return self == other || isEqualToNumber(self, cmd, other);
}
unsigned long hash(id self, SEL) {
  const NumberBody& n = body(self);
  // Equal numbers hash equally: integral reals hash as the integer they equal.
  double d = n.asDouble();
  // Above-max integers hash as their double value, the same way a real of that value hashes,
  // because such reals exceed 9.2e18 and take the last branch.
  if (n.kind != NumberKind::Real && n.aboveLongLongMax) return std::hash<double>()(d);
  if (n.kind != NumberKind::Real) return std::hash<long long>()(n.integer);
  // An integral real under 9.2e18 in magnitude fits a long long, so 3.0 hashes the same as the
  // integer 3.
  if (std::trunc(d) == d && std::fabs(d) < 9.2e18)
    return std::hash<long long>()(static_cast<long long>(d));
  return std::hash<double>()(d);
}
id copyWithZone(id self, SEL, void*) {
  return objc::retain(self);
}
// %.17g prints enough digits for the double to read back exactly; this function is also registered
// as description.
id stringValue(id self, SEL) {
  const NumberBody& n = body(self);
  std::string text = n.kind == NumberKind::Real ? formatString("%.17g", n.real)
                     : n.aboveLongLongMax       ? std::to_string(n.bits())
                                                : std::to_string(n.integer);
  return objc::autorelease(nsstring(text).leak());
}
// Integers compare exactly. Otherwise both sides become doubles and a non-number argument counts
// as 0, so comparing 5 with a string gives 1.
long compare(id self, SEL, id other) {
  if (isNumber(other) && body(self).kind != NumberKind::Real &&
      body(other).kind != NumberKind::Real) {
    return compareIntegers(body(self), body(other));
  }
  double a = body(self).asDouble(), b = isNumber(other) ? body(other).asDouble() : 0;
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The number under "NS.number", for a number an archive holds as an object rather than plain.
void encodeWithCoder(id self, SEL, id coder) {
  // valueFromObject turns the number back into its property-list value.
  encodePropertyList(coder, "NS.number", *valueFromObject(self));
}
id initWithCoder(id self, SEL, id coder) {
  const plist::Value* value = decodePropertyList(coder, "NS.number");
  NumberBody& b = body(self);
  // Booleans are tested first, so a boolean archive keeps its Boolean kind.
  if (const bool* flag = value ? value->get<bool>() : nullptr) {
    b.kind = NumberKind::Boolean;
    b.integer = *flag;
  } else if (const plist::Integer* integer = value ? value->get<plist::Integer>() : nullptr) {
    b.kind = NumberKind::Integer;
    b.integer = static_cast<long long>(integer->bits());
    // The archived integer carries its own above-signed-max flag, which restores the unsigned
    // range.
    b.aboveLongLongMax = integer->aboveSignedMax();
  } else if (const double* real = value ? value->get<double>() : nullptr) {
    b.kind = NumberKind::Real;
    b.real = *real;
  } else {
    NSException::raise(NSInvalidUnarchiveOperationException,
                       "-[NSNumber initWithCoder:]: NS.number is missing or not a number");
  }
  return self;
}

}  // namespace

// Built once, on the first call, through a function-local static; stringValue is registered for
// both stringValue and description.
Class NSNumberClass() {
  static Class cls = objc::deviceClass("NSNumber", objc::rootClass(), [](objc::ClassBuilder& b) {
    b.body<NumberBody>()
        .classMethod(sel::numberWithBool, numberWithBool)
        .classMethod(sel::numberWithInt, numberWithInt)
        .classMethod(sel::numberWithInteger, numberWithInteger)
        .classMethod(sel::numberWithLongLong, numberWithLongLong)
        .classMethod(sel::numberWithUnsignedLongLong, numberWithUnsignedLongLong)
        .classMethod(sel::numberWithDouble, numberWithDouble)
        .method(sel::boolValue, boolValue)
        .method(sel::intValue, intValue)
        .method(sel::integerValue, integerValue)
        .method(sel::longLongValue, longLongValue)
        .method(sel::unsignedLongLongValue, unsignedLongLongValue)
        .method(sel::doubleValue, doubleValue)
        .method(sel::objCType, objCType)
        .method(sel::isEqualToNumber, isEqualToNumber)
        .method(sel::isEqual, isEqual)
        .method(sel::hash, hash)
        .method(sel::copyWithZone, copyWithZone)
        .method(sel::stringValue, stringValue)
        .method(sel::description, stringValue)
        .method(sel::compare, compare)
        .method(sel::encodeWithCoder, encodeWithCoder)
        .method(sel::initWithCoder, initWithCoder);
  });
  return cls;
}

// Adopted rather than autoreleased, so the returned Strong owns the reference from allocation.
objc::Strong nsnumber(bool value) {
  return Strong::adopt(newNumber(NumberKind::Boolean, value, 0));
}
objc::Strong nsnumber(long long value) {
  return Strong::adopt(newNumber(NumberKind::Integer, value, 0));
}
objc::Strong nsnumber(unsigned long long value) {
  return Strong::adopt(newUnsigned(value));
}
objc::Strong nsnumber(double value) {
  return Strong::adopt(newNumber(NumberKind::Real, 0, value));
}

// Reads the body without a check, so the object must be a number; isNumber is the checked test.
NumberKind numberKind(id object) {
  return body(object).kind;
}
bool isNumber(id object) {
  return objc::native<NumberBody>(object) != nullptr;
}
bool isUnsignedAboveLongLongMax(id object) {
  return body(object).kind == NumberKind::Integer && body(object).aboveLongLongMax;
}

}  // namespace platform
