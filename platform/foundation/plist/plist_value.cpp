/*
 * Out-of-line parts of the value model: kind names, integer text, dictionary lookup and deep
 * equality.
 */
#include "platform/foundation/plist/plist_value.h"

namespace platform::plist {

std::string_view kindName(Kind kind) {
  switch (kind) {
    case Kind::Boolean:
      return "boolean";
    case Kind::Integer:
      return "integer";
    case Kind::Real:
      return "real";
    case Kind::String:
      return "string";
    case Kind::Date:
      return "date";
    case Kind::Data:
      return "data";
    case Kind::Array:
      return "array";
    case Kind::Dictionary:
      return "dictionary";
    case Kind::Uid:
      return "uid";
  }
  // Reached only for a value outside the nine enumerators, e.g. one made by a cast.
  return "unknown";
}

std::string Integer::toString() const {
  // Above INT64_MAX the unsigned bits are printed, so fromUnsigned(2^64-1) gives
  // "18446744073709551615", not "-1".
  return aboveSignedMax_ ? std::to_string(bits()) : std::to_string(bits_);
}

const Value* Value::find(const std::string& key) const {
  const Dictionary* entries = get<Dictionary>();
  // A non-dictionary gives nullptr rather than throwing.
  if (entries == nullptr) return nullptr;
  auto it = entries->find(key);
  return it == entries->end() ? nullptr : &it->second;
}

bool operator==(const Value& a, const Value& b) {
  // Variant equality compares the alternative index first, then the held values, recursing through
  // arrays and maps.
  return a.storage_ == b.storage_;
}

}  // namespace platform::plist
