#pragma once
// Debian control data (deb822): paragraphs of "Field: value" lines, a value continued on lines
// that start with a space or a tab, paragraphs apart by empty lines. The control file of a
// package is one paragraph; the package manager's status file holds one per installed package.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::packages {

// One paragraph, its fields in the order written.
class ControlParagraph {
 public:
  // The value of `field` (names compare without case), or null.
  const std::string* find(std::string_view field) const;
  // Sets `field`, in place when it is there, else at the end; returns its value.
  std::string& set(const std::string& field, const std::string& value);
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

// The paragraphs of `text`, or nothing with *error (when not null) naming the line and what is
// wrong: a line that is no field, a field named twice in a paragraph, a continuation without a
// field, a control character.
std::optional<std::vector<ControlParagraph>> parseControl(std::string_view text,
                                                          std::string* error);

// `paragraph` written back as text, each line ending in "\n" (no empty line after it).
std::string formatControl(const ControlParagraph& paragraph);

// Whether `name` is a valid package name: lower-case letters, digits, "+", "-" and ".", at
// least two long, starting with a letter or a digit.
bool isPackageName(std::string_view name);

// One alternative of a relation field such as Depends: "applist (>= 1.5)".
struct Relation {
  std::string package;
  std::string op;       // "", "<<", "<=", "=", ">=" or ">>"
  std::string version;  // "" when `op` is ""
};

// The clauses of a relation field ("a, b (>= 1) | c"): every clause must be met, by any one of
// its alternatives. Nothing, with *error, when it cannot be read.
std::optional<std::vector<std::vector<Relation>>> parseRelations(std::string_view text,
                                                                 std::string* error);

}  // namespace platform::packages
