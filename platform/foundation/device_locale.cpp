/*
 * Keeps the device's locale and time zone in one process-wide settings record. Every date
 * computation goes through ICU: each call builds a fresh Gregorian calendar, formatter or pattern
 * generator from a Region. Functions without a Region read deviceRegion() when called, so a
 * setter's change reaches only later calls. Times cross into ICU as milliseconds since 1970,
 * converted from and back to seconds since the reference date. ICU gets whole milliseconds, and
 * the sub-millisecond remainder is added back afterwards. Setters check a value against ICU's data
 * before storing it and keep the old value when they refuse it.
 */
#include "platform/foundation/device_locale.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

#include "platform/foundation/clock.h"

namespace platform {
namespace {

// These defaults hold until a setter succeeds. The locale is stored under ICU's name for the
// parsed locale; the time zone is stored exactly as it was passed.
struct Settings {
  std::string locale = "en_US";
  std::string timeZone = "UTC";
};

// Allocated on first use and never deleted, so the reference stays valid for as long as the
// process runs, including during static destruction.
Settings& settings() {
  static auto* s = new Settings();
  return *s;
}

// Seconds 0, the reference date, gives kSecondsFrom1970To2001 * 1000, which is ICU's count since
// 1970. fromUnixMillis below undoes this, apart from floating-point rounding.
double toUnixMillis(double seconds) {
  return (seconds + static_cast<double>(kSecondsFrom1970To2001)) * 1000.0;
}
double fromUnixMillis(double millis) {
  return millis / 1000.0 - static_cast<double>(kSecondsFrom1970To2001);
}

// Builds a fresh zone on each call. The caller owns it and hands it to a calendar or formatter
// through release(), so that object adopts it.
std::unique_ptr<icu::TimeZone> zone(const Region& region) {
  return std::unique_ptr<icu::TimeZone>(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(region.timeZone)));
}

// Always Gregorian, whatever the locale's default calendar is. Field values therefore mean the
// same thing in every locale.
std::unique_ptr<icu::Calendar> calendar(const Region& region) {
  UErrorCode status = U_ZERO_ERROR;
  auto cal = std::make_unique<icu::GregorianCalendar>(zone(region).release(),
                                                      icu::Locale(region.locale.c_str()), status);
  return cal;
}

// A one-to-one mapping. The trailing return only covers values outside the enum.
icu::DateFormat::EStyle icuStyle(DateStyle style) {
  switch (style) {
    case DateStyle::None:
      return icu::DateFormat::kNone;
    case DateStyle::Short:
      return icu::DateFormat::kShort;
    case DateStyle::Medium:
      return icu::DateFormat::kMedium;
    case DateStyle::Long:
      return icu::DateFormat::kLong;
    case DateStyle::Full:
      return icu::DateFormat::kFull;
  }
  return icu::DateFormat::kNone;
}

// ICU's formatter for the two styles in `region`; null when both are None.
std::unique_ptr<icu::DateFormat> styleFormat(DateStyle date, DateStyle time, const Region& region) {
  // formatDate and datePattern turn this null into an empty string.
  if (date == DateStyle::None && time == DateStyle::None) return nullptr;
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
      icuStyle(date), icuStyle(time), icu::Locale(region.locale.c_str())));
  // createDateTimeInstance can return null, so a zone is adopted only by a formatter that exists.
  if (format) format->adoptTimeZone(zone(region).release());
  return format;
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

bool setDeviceLocale(const std::string& identifier) {
  icu::Locale locale(identifier.c_str());
  // Refuses bogus identifiers and identifiers whose language part is empty.
  if (locale.isBogus() || std::string(locale.getLanguage()).empty()) return false;
  // ICU accepts any well-formed identifier; insist that it has data for the language.
  int32_t count = 0;
  // A linear scan over ICU's available locales that compares only the language. "de_CH" passes
  // whenever any "de" locale exists, while the test's "zz_ZZ" finds no match.
  const icu::Locale* available = icu::Locale::getAvailableLocales(count);
  bool known = false;
  for (int32_t i = 0; i < count && !known; ++i) {
    known = std::string(available[i].getLanguage()) == locale.getLanguage();
  }
  if (!known) return false;
  // Stores ICU's name for the parsed locale rather than the raw identifier.
  settings().locale = locale.getName();
  return true;
}

const std::string& deviceLocale() {
  return settings().locale;
}

std::string deviceLanguage() {
  // Reparses the stored name on every call: "de_DE" gives "de".
  return icu::Locale(settings().locale.c_str()).getLanguage();
}

bool setDeviceTimeZone(const std::string& olsonName) {
  std::unique_ptr<icu::TimeZone> tz(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(olsonName)));
  // ICU returns its Unknown zone rather than null for an ID it does not recognise. Comparing with
  // getUnknown() is therefore the rejection test, and "Mars/Olympus" fails this way.
  if (*tz == icu::TimeZone::getUnknown()) return false;
  // Stores the name as given, not ICU's canonical ID.
  settings().timeZone = olsonName;
  return true;
}

const std::string& deviceTimeZone() {
  return settings().timeZone;
}

Region deviceRegion() {
  // A snapshot copy. Later setter calls do not change a Region that already exists.
  return Region{settings().locale, settings().timeZone};
}

DateParts dateParts(double seconds) {
  return dateParts(seconds, deviceRegion());
}

DateParts dateParts(double seconds, const Region& region) {
  auto cal = calendar(region);
  UErrorCode status = U_ZERO_ERROR;
  double millis = toUnixMillis(seconds);
  // ICU takes whole milliseconds. floor rather than truncation keeps times before 1970 in the
  // correct millisecond: -0.25 ms floors to -1, and the remainder 0.75 is added back below.
  double wholeMillis = std::floor(millis);
  cal->setTime(wholeMillis, status);
  DateParts p;
  p.year = cal->get(UCAL_YEAR, status);
  // ICU months run from 0; DateParts months run from 1 to 12.
  p.month = cal->get(UCAL_MONTH, status) + 1;
  p.day = cal->get(UCAL_DATE, status);
  p.hour = cal->get(UCAL_HOUR_OF_DAY, status);
  p.minute = cal->get(UCAL_MINUTE, status);
  p.second = cal->get(UCAL_SECOND, status);
  int millisecond = cal->get(UCAL_MILLISECOND, status);
  // Rebuilds the fraction from ICU's millisecond plus the sub-millisecond remainder. For example,
  // 12.75 s past a minute gives millisecond 750 and remainder 0, so the fraction is 0.75.
  p.fraction = (millisecond + (millis - wholeMillis)) / 1000.0;
  return p;
}

double secondsFromParts(const DateParts& parts) {
  return secondsFromParts(parts, deviceRegion());
}

double secondsFromParts(const DateParts& parts, const Region& region) {
  auto cal = calendar(region);
  UErrorCode status = U_ZERO_ERROR;
  // clear() resets every field, so the fields set on the next line are the only inputs. ICU's
  // lenient default lets values out of range carry over: month 13 becomes index 12, which is
  // January of the next year.
  cal->clear();
  cal->set(parts.year, parts.month - 1, parts.day, parts.hour, parts.minute, parts.second);
  double millis = cal->getTime(status);
  // The fraction is added outside ICU, so it is never rounded to whole milliseconds.
  return fromUnixMillis(millis) + parts.fraction;
}

double addToDate(double seconds, const DateAmounts& amounts, bool wrap, const Region& region) {
  auto cal = calendar(region);
  UErrorCode status = U_ZERO_ERROR;
  const double millis = toUnixMillis(seconds);
  const double wholeMillis = std::floor(millis);
  cal->setTime(wholeMillis, status);
  // Listed from the largest field to the smallest. The loop applies them in this order, so each
  // step starts from the result of the one before it.
  const std::pair<UCalendarDateFields, const std::optional<int>*> fields[] = {
      {UCAL_YEAR, &amounts.year},     {UCAL_MONTH, &amounts.month},
      {UCAL_DATE, &amounts.day},      {UCAL_HOUR_OF_DAY, &amounts.hour},
      {UCAL_MINUTE, &amounts.minute}, {UCAL_SECOND, &amounts.second}};
  for (const auto& [field, amount] : fields) {
    // Empty and zero amounts are skipped and make no ICU call.
    if (!amount->has_value() || **amount == 0) continue;
    if (wrap) {
      // roll changes only this field and wraps it within its range without carrying into larger
      // fields.
      cal->roll(field, static_cast<int32_t>(**amount), status);
    } else {
      cal->add(field, static_cast<int32_t>(**amount), status);
    }
  }
  // Adds back the sub-millisecond remainder taken off the input, so the fraction of a second
  // survives the arithmetic.
  return fromUnixMillis(cal->getTime(status) + (millis - wholeMillis));
}

std::string formatDate(double seconds, DateStyle date, DateStyle time) {
  return formatDate(seconds, date, time, deviceRegion());
}

std::string formatDate(double seconds, DateStyle date, DateStyle time, const Region& region) {
  std::unique_ptr<icu::DateFormat> format = styleFormat(date, time, region);
  if (!format) return "";
  icu::UnicodeString text;
  // Passes whole milliseconds to match dateParts; a sub-millisecond part could never show in the
  // output.
  format->format(std::floor(toUnixMillis(seconds)), text);
  return toUtf8(text);
}

std::string formatDatePattern(double seconds, const std::string& pattern) {
  return formatDatePattern(seconds, pattern, deviceRegion());
}

std::string formatDatePattern(double seconds, const std::string& pattern, const Region& region) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8(pattern),
                               icu::Locale(region.locale.c_str()), status);
  // A malformed pattern fails at construction, so it returns before any formatting.
  if (U_FAILURE(status)) return "";
  format.adoptTimeZone(zone(region).release());
  icu::UnicodeString text;
  format.format(std::floor(toUnixMillis(seconds)), text);
  return toUtf8(text);
}

std::string patternFromTemplate(const std::string& skeleton, const Region& region) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icu::Locale(region.locale.c_str()), status));
  // A generator that fails to build for the locale gives "", as does a skeleton that
  // getBestPattern rejects below.
  if (U_FAILURE(status)) return "";
  icu::UnicodeString pattern =
      generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
  return U_FAILURE(status) ? "" : toUtf8(pattern);
}

std::string formatDateTemplate(double seconds, const std::string& skeleton, const Region& region) {
  std::string pattern = patternFromTemplate(skeleton, region);
  // An empty pattern counts as failure, so formatDatePattern is never given an empty pattern.
  return pattern.empty() ? "" : formatDatePattern(seconds, pattern, region);
}

std::string datePattern(DateStyle date, DateStyle time, const Region& region) {
  std::unique_ptr<icu::DateFormat> format = styleFormat(date, time, region);
  // Only SimpleDateFormat exposes a pattern. A null formatter (both styles None) or any other
  // subclass gives "".
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (!simple) return "";
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return toUtf8(pattern);
}

std::optional<double> parseDeviceDateTime(std::string_view text) {
  // The input must match one pattern in full. Text with minutes only fails the first pattern and
  // matches the second.
  for (const char* pattern : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm"}) {
    UErrorCode status = U_ZERO_ERROR;
    // The root locale keeps digits and separators fixed, whatever the device's locale is.
    icu::SimpleDateFormat format(icu::UnicodeString(pattern), icu::Locale::getRoot(), status);
    format.adoptTimeZone(zone(deviceRegion()).release());
    // Non-lenient parsing rejects fields out of range, such as month 13 or hour 99, instead of
    // carrying them over.
    format.setLenient(false);
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition position(0);
    UDate date = format.parse(input, position);
    // Success needs no error index and the whole input consumed, so trailing text is refused.
    if (position.getErrorIndex() < 0 && position.getIndex() == input.length())
      return fromUnixMillis(date);
  }
  return std::nullopt;
}

}  // namespace platform
