/*
 * Parses and formats Debian-style control paragraphs and relation fields. parseControl reads text
 * line by line, groups "Name: value" lines into ControlParagraph objects separated by blank lines,
 * and appends indented continuation lines to the value last set. Field names are compared
 * case-insensitively in ASCII through sameName, both when finding and when setting. formatControl
 * writes a paragraph back in the same layout, and parseRelations turns a comma-and-bar list into
 * clauses of alternatives, checking each name and version.
 */
#include "platform/packages/control_file.h"

#include "platform/packages/debian_version.h"

namespace platform::packages {
namespace {

// Names must have equal length and be equal after lowering ASCII A-Z only, so "Package" matches
// "PACKAGE" but non-ASCII bytes must match exactly.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::nullopt_t fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return std::nullopt;
}

bool isFieldName(std::string_view name) {
  // Refuses a leading '#' or '-', a colon, and any space, control, DEL or non-ASCII byte; bytes
  // from 0x80 fail whether char is signed (below ' ') or unsigned (above '~').
  if (name.empty() || name[0] == '#' || name[0] == '-') return false;
  for (char c : name) {
    if (c <= ' ' || c > '~' || c == ':') return false;
  }
  return true;
}

}  // namespace

const std::string* ControlParagraph::find(std::string_view field) const {
  for (const auto& [name, value] : fields_) {
    if (sameName(name, field)) return &value;
  }
  return nullptr;
}

// Overwrites the first field whose name matches case-insensitively, keeping that field's original
// spelling; a new name is appended. Returns a reference to the stored value.
std::string& ControlParagraph::set(const std::string& field, const std::string& value) {
  for (auto& [name, v] : fields_) {
    if (sameName(name, field)) return v = value;
  }
  return fields_.emplace_back(field, value).second;
}

std::optional<std::vector<ControlParagraph>> parseControl(std::string_view text,
                                                          std::string* error) {
  std::vector<ControlParagraph> paragraphs;
  bool inParagraph = false;
  std::string* last = nullptr;  // the value a continuation line extends
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    // The last line may lack a newline, in which case npos consumes the rest; a trailing "\n"
    // leaves text empty, so no empty final line is counted.
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::string where = "line " + std::to_string(lineNumber);
    for (char c : line) {
      // Tab is the only control byte allowed, so a file with CRLF line ends fails on its first \r.
      if ((static_cast<unsigned char>(c) < ' ' && c != '\t') || c == 0x7f)
        return fail(error, where + " holds a control character");
    }
    // A blank or whitespace-only line closes the paragraph; several blank lines in a row create no
    // empty paragraphs, since only a field line opens one.
    if (trimmed(line).empty()) {
      inParagraph = false;
      last = nullptr;
      continue;
    }
    // A continuation drops exactly one leading space or tab and keeps the rest, joined by '\n'.
    // One at the start or after a blank line is refused, because last is null then.
    if (line[0] == ' ' || line[0] == '\t') {
      if (!last) return fail(error, where + " continues no field (it starts with a space)");
      *last += "\n" + std::string(line.substr(1));
      continue;
    }
    std::size_t colon = line.find(':');
    std::string_view name = colon == std::string_view::npos ? line : line.substr(0, colon);
    if (colon == std::string_view::npos || !isFieldName(name))
      return fail(error, where + " is no \"Field: value\" line");
    if (!inParagraph) {
      paragraphs.emplace_back();
      inParagraph = true;
    }
    ControlParagraph& p = paragraphs.back();
    // Duplicates are found case-insensitively, so "Version" after "version" in one paragraph is
    // refused, whereas set() alone would overwrite it.
    if (p.find(name)) return fail(error, where + " names field " + std::string(name) + " again");
    last = &p.set(std::string(name), std::string(trimmed(line.substr(colon + 1))));
  }
  return paragraphs;
}

// The first line of a value follows "Name:" after one space (nothing if it is empty), and each
// further line starts with one space. The value "a\n b" gives "Name: a\n  b\n", restoring the
// space parseControl removed.
std::string formatControl(const ControlParagraph& paragraph) {
  std::string out;
  for (const auto& [name, value] : paragraph.fields()) {
    out += name + ":";
    std::size_t start = 0;
    bool first = true;
    while (true) {
      std::size_t end = value.find('\n', start);
      // When end is npos, end - start is huge and substr clamps it to the rest of the value.
      std::string_view line = std::string_view(value).substr(start, end - start);
      if (first)
        out += line.empty() ? "" : " " + std::string(line);
      else
        out += "\n " + std::string(line);
      first = false;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    out += "\n";
  }
  return out;
}

// Accepts 2 to 128 bytes of lowercase letters, digits, '+', '-' and '.', starting with a letter or
// digit; uppercase is refused.
bool isPackageName(std::string_view name) {
  if (name.size() < 2 || name.size() > 128) return false;
  auto lowerOrDigit = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  if (!lowerOrDigit(name[0])) return false;
  for (char c : name) {
    if (!lowerOrDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

std::optional<std::vector<std::vector<Relation>>> parseRelations(std::string_view text,
                                                                 std::string* error) {
  std::vector<std::vector<Relation>> clauses;
  std::string_view rest = text;
  // Blank text gives an empty list rather than an error. Otherwise every comma starts a clause, so
  // a trailing comma leaves an empty name, which fails.
  if (trimmed(rest).empty()) return clauses;
  while (true) {
    std::size_t comma = rest.find(',');
    std::string_view clauseText = rest.substr(0, comma);
    std::vector<Relation> clause;
    std::string_view alternatives = clauseText;
    while (true) {
      std::size_t bar = alternatives.find('|');
      std::string_view one = trimmed(alternatives.substr(0, bar));
      Relation r;
      std::size_t paren = one.find('(');
      std::string_view name = trimmed(one.substr(0, paren));
      // An architecture qualifier ("name:any") names the same package.
      if (std::size_t colon = name.find(':'); colon != std::string_view::npos)
        name = name.substr(0, colon);
      if (!isPackageName(name))
        return fail(error, "\"" + std::string(one) + "\" does not name a package");
      r.package = std::string(name);
      if (paren != std::string_view::npos) {
        std::string_view inside = one.substr(paren + 1);
        // The ')' must be the last character of the alternative, so any text after it is refused.
        if (inside.empty() || inside.back() != ')')
          return fail(error, "\"" + std::string(one) + "\" has no closing \")\"");
        inside = trimmed(inside.substr(0, inside.size() - 1));
        std::size_t length = 0;
        // Two-character operators are tried before "=", "<" and ">", so "<=" is never read as "<"
        // followed by "= ...".
        for (const char* op : {"<<", "<=", ">=", ">>", "=", "<", ">"}) {
          if (inside.substr(0, std::string_view(op).size()) == op) {
            r.op = op;
            length = r.op.size();
            break;
          }
        }
        if (r.op.empty())
          return fail(error, "\"" + std::string(one) + "\" has no relation (<<, <=, =, >= or >>)");
        // The old "<" and ">" mean "<=" and ">=".
        if (r.op == "<") r.op = "<=";
        if (r.op == ">") r.op = ">=";
        // "libc (>= 2.3)" gives package libc, op ">=" and version "2.3", which must then parse as
        // a Debian version.
        r.version = std::string(trimmed(inside.substr(length)));
        std::string why;
        if (!parseDebianVersion(r.version, &why))
          return fail(error, "\"" + std::string(one) + "\": " + why);
      }
      clause.push_back(r);
      if (bar == std::string_view::npos) break;
      alternatives = alternatives.substr(bar + 1);
    }
    clauses.push_back(clause);
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return clauses;
}

}  // namespace platform::packages
