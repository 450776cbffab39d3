/*
 * Checks the deb822 reader and writer, the package-name rule and relation parsing against small
 * literal inputs, each test standing alone. The error strings are compared exactly, so rewording a
 * message in the parser means changing these tests too.
 */
#include "platform/packages/control_file.h"

#include <gtest/gtest.h>

namespace platform::packages {
namespace {

TEST(ControlFile, ReadsParagraphsFieldsAndContinuations) {
  std::string error;
  // Two blank lines separate the paragraphs. A continuation loses its one leading space, and the
  // lone " ." line survives as ".".
  auto paragraphs = parseControl(
      "Package: a.b\nVersion: 1.0\nDescription: short\n long line\n .\n more\n\n\n"
      "Package: c.d\nstatus:  install ok installed  \n",
      &error);
  ASSERT_TRUE(paragraphs) << error;
  ASSERT_EQ(paragraphs->size(), 2u);
  EXPECT_EQ(*(*paragraphs)[0].find("package"), "a.b");
  EXPECT_EQ(*(*paragraphs)[0].find("Description"), "short\nlong line\n.\nmore");
  // The field is written "status", with extra spaces around the value: lookup ignores case and the
  // value comes back trimmed.
  EXPECT_EQ(*(*paragraphs)[1].find("Status"), "install ok installed");
  EXPECT_EQ((*paragraphs)[1].find("Version"), nullptr);
}

TEST(ControlFile, WritesWhatItReads) {
  std::string text = "Package: a.b\nDescription: short\n long line\n .\n more\nEmpty:\n";
  auto paragraphs = parseControl(text, nullptr);
  ASSERT_TRUE(paragraphs);
  // Round trip: continuations come back with their leading space, and an empty field is written as
  // "Empty:" with nothing after it.
  EXPECT_EQ(formatControl((*paragraphs)[0]), text);
}

TEST(ControlFile, SaysWhichLineIsWrong) {
  std::string error;
  EXPECT_FALSE(parseControl("Package: a.b\nno colon here\n", &error));
  EXPECT_EQ(error, "line 2 is no \"Field: value\" line");
  EXPECT_FALSE(parseControl(" starts with a space\n", &error));
  EXPECT_EQ(error, "line 1 continues no field (it starts with a space)");
  EXPECT_FALSE(parseControl("Package: a.b\npackage: c.d\n", &error));
  // The second spelling counts as a repeat because names compare without case, and the message
  // quotes it as that line writes it.
  EXPECT_EQ(error, "line 2 names field package again");
  EXPECT_FALSE(
      parseControl("Package: a\x01"
                   "b\n",
                   &error));
  EXPECT_EQ(error, "line 1 holds a control character");
}

TEST(ControlFile, KnowsPackageNames) {
  EXPECT_TRUE(isPackageName("net.vornel.tarrow8"));
  EXPECT_TRUE(isPackageName("libc++1"));
  // Upper case fails even though every other character is allowed.
  EXPECT_FALSE(isPackageName("Net.Vornel"));
  EXPECT_FALSE(isPackageName("a"));
  EXPECT_FALSE(isPackageName(".hidden"));
  EXPECT_FALSE(isPackageName("a_b"));
}

TEST(ControlFile, ReadsRelations) {
  std::string error;
  auto clauses = parseRelations(
      "mobilesubstrate, applist (>= 1.5) | applist2, libc6:any (<< 3), old (> 1)", &error);
  ASSERT_TRUE(clauses) << error;
  ASSERT_EQ(clauses->size(), 4u);
  EXPECT_EQ((*clauses)[0][0].package, "mobilesubstrate");
  EXPECT_EQ((*clauses)[0][0].op, "");
  ASSERT_EQ((*clauses)[1].size(), 2u);
  EXPECT_EQ((*clauses)[1][0].op, ">=");
  EXPECT_EQ((*clauses)[1][0].version, "1.5");
  EXPECT_EQ((*clauses)[1][1].package, "applist2");
  // The ":any" qualifier is not kept as part of the package name.
  EXPECT_EQ((*clauses)[2][0].package, "libc6");
  EXPECT_EQ((*clauses)[2][0].op, "<<");
  EXPECT_EQ((*clauses)[3][0].op, ">=") << "the old \">\" means \">=\"";
  // An empty field yields zero clauses, not a failure.
  EXPECT_TRUE(parseRelations("", &error)->empty());
  EXPECT_FALSE(parseRelations("a.b (1.0)", &error));
  EXPECT_NE(error.find("has no relation"), std::string::npos);
  EXPECT_FALSE(parseRelations("a.b (>= 1.0", &error));
  EXPECT_FALSE(parseRelations("a.b,,c.d", &error));
  EXPECT_FALSE(parseRelations("a.b (>= x)", &error));
}

}  // namespace
}  // namespace platform::packages
