/*
 * Checks the parser's split into epoch, upstream and revision, the dpkg ordering on pairs of
 * versions, and that malformed strings are refused with a message.
 */
#include "platform/packages/debian_version.h"

#include <gtest/gtest.h>

namespace platform::packages {
namespace {

// Either side failing to parse records a test failure and yields 0, so a bad literal cannot pass
// as an ordering.
int compare(const char* a, const char* b) {
  auto va = parseDebianVersion(a, nullptr);
  auto vb = parseDebianVersion(b, nullptr);
  EXPECT_TRUE(va && vb) << a << " or " << b;
  return va && vb ? compareDebianVersions(*va, *vb) : 0;
}

TEST(DebianVersion, ReadsEpochUpstreamAndRevision) {
  auto v = parseDebianVersion("2:1.0-beta-3", nullptr);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->epoch, 2u);
  EXPECT_EQ(v->upstream, "1.0-beta");
  EXPECT_EQ(v->revision, "3");
  v = parseDebianVersion("1.0.0", nullptr);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->epoch, 0u);
  EXPECT_EQ(v->revision, "");
}

TEST(DebianVersion, OrdersAsDpkgDoes) {
  EXPECT_LT(compare("1.0", "1.1"), 0);
  EXPECT_LT(compare("1.9", "1.10"), 0) << "digit runs compare by value";
  EXPECT_EQ(compare("1.0", "1.00"), 0);
  EXPECT_EQ(compare("1.0.0", "1.0.0"), 0);
  EXPECT_LT(compare("1.0~beta", "1.0"), 0) << "a tilde sorts before the end";
  EXPECT_LT(compare("1.0", "1.0a"), 0);
  EXPECT_LT(compare("1.0a", "1.0+"), 0) << "letters before other characters";
  EXPECT_LT(compare("9.9", "1:0.1"), 0) << "the epoch first";
  EXPECT_LT(compare("1.0-1", "1.0-2"), 0);
  EXPECT_LT(compare("1.0", "1.0-1"), 0);
  EXPECT_GT(compare("1.0.1", "1.0.0"), 0);
}

TEST(DebianVersion, RefusesWhatIsNoVersion) {
  std::string error;
  // Among these, "1.0-" has an empty revision, "1.0-r/1" has a '/' in its revision, and ":1.0" has
  // an empty epoch.
  for (const char* bad : {"", "one", "1.0 beta", "a:1.0", "1:2:3", "1.0-", "1.0-r/1", ":1.0"}) {
    EXPECT_FALSE(parseDebianVersion(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  parseDebianVersion("1.0 beta", &error);
  // The message gives the quoted version, then the offending character in quotes.
  EXPECT_EQ(error, "version \"1.0 beta\": \" \" may not appear in it");
}

}  // namespace
}  // namespace platform::packages
