// Foundation's byte-level file calls on the device: NSData read from and written to device
// paths, and NSFileManager's test for something at a path, its attributes, moves and removals.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/foundation/device_root.h"
#include "platform/foundation/foundation_classes.h"
#include "platform/foundation/nsdata.h"
#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsfilemanager.h"
#include "platform/foundation/nsnumber.h"
#include "platform/foundation/nsstring.h"
#include "platform/foundation/read_only_folders.h"
#include "platform/objc/class_builder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using objc::Strong;

// Each test gets its own device root in the temp folder, named by process id and test name, so
// neither parallel runs nor tests share files.
class DeviceFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("tarrow8-files-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers from an earlier run that had the same process id and test name.
    fs::remove_all(root_);
    setDeviceRoot(root_);
    fs::create_directories(root_ / "var/mobile");
    foundation::registerClasses();
  }
  void TearDown() override {
    // Read-only marks are cleared first so no later test inherits them.
    clearReadOnlyFolders();
    fs::remove_all(root_);
    objc::restoreDeviceClasses();
  }
  // Writes raw bytes on the host side, bypassing device path handling; `relative` has no leading
  // slash.
  void put(const char* relative, const std::string& contents) {
    std::ofstream(root_ / relative, std::ios::binary) << contents;
  }
  std::string contentsOf(const char* relative) {
    std::ostringstream out;
    out << std::ifstream(root_ / relative, std::ios::binary).rdbuf();
    return out.str();
  }
  // Goes through the device path mapping, so a refused path yields nil.
  id readData(const char* devicePath) {
    return sel::dataWithContentsOfFile(reinterpret_cast<id>(NSDataClass()), nsstring(devicePath));
  }
  BOOL exists(const char* devicePath) {
    id manager = sel::defaultManager(reinterpret_cast<id>(NSFileManagerClass()));
    return sel::fileExistsAtPath(manager, nsstring(devicePath));
  }

  fs::path root_;
  // Drains objects autoreleased during the test when the fixture is destroyed.
  objc::AutoreleasePool pool_;
};

TEST_F(DeviceFilesTest, DataReadsWholeRegularFilesOnly) {
  // The length is given explicitly so the embedded zero byte is kept, along with the 0xff byte.
  const std::string binary("bplist00\0\xff\x01 tail", 15);
  put("var/mobile/a.bin", binary);
  put("var/mobile/empty", "");
  fs::create_directory(root_ / "var/mobile/folder");
  fs::create_symlink(root_ / "var/mobile/a.bin", root_ / "var/mobile/link");
  fs::create_symlink(root_ / "var/mobile/nowhere", root_ / "var/mobile/dangling");

  // "/private/var" reaches the same file and a link is followed; an empty file still gives data,
  // while a folder, a dangling link, a missing file and a relative path give nil.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"/var/mobile/a.bin", binary},         {"/private/var/mobile/a.bin", binary},
      {"/var/mobile/link", binary},          {"/var/mobile/empty", ""},
      {"/var/mobile/folder", std::nullopt},  {"/var/mobile/dangling", std::nullopt},
      {"/var/mobile/missing", std::nullopt}, {"relative", std::nullopt},
  };
  for (const auto& [path, expected] : cases) {
    SCOPED_TRACE(path);
    id data = readData(path);
    ASSERT_EQ(data != nil, expected.has_value());
    if (!expected) continue;
    const auto* bytes = dataBytes(data);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *expected);
  }
}

TEST_F(DeviceFilesTest, DataWritesReplaceTheWholeFileOrNothing) {
  const std::uint8_t bytes[] = {'n', 'e', 'w', 0, 1};
  Strong data = nsdata(bytes);
  // A mode other than the default shows whether the replaced file keeps its own permissions.
  const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
  for (BOOL atomically : {YES, NO}) {
    SCOPED_TRACE(atomically ? "atomically" : "in place");
    // The old content is longer than the new, so a write that fails to truncate would leave a tail
    // behind.
    put("var/mobile/old", "an older and longer file");
    fs::permissions(root_ / "var/mobile/old", ownerOnly);
    EXPECT_EQ(sel::writeToFile_atomically(data, nsstring("/var/mobile/old"), atomically), YES);
    EXPECT_EQ(contentsOf("var/mobile/old"), std::string("new\0\1", 5));
    EXPECT_EQ(fs::status(root_ / "var/mobile/old").permissions() & fs::perms::all, ownerOnly)
        << "the replaced file's permissions stay";
  }

  // Writing onto a folder, or into a folder that does not exist, must fail either way and leave
  // the folder's contents alone.
  fs::create_directory(root_ / "var/mobile/folder");
  put("var/mobile/folder/inside", "kept");
  for (BOOL atomically : {YES, NO}) {
    EXPECT_EQ(sel::writeToFile_atomically(data, nsstring("/var/mobile/folder"), atomically), NO);
    EXPECT_EQ(sel::writeToFile_atomically(data, nsstring("/var/mobile/none/x"), atomically), NO)
        << "no folder is created";
  }
  EXPECT_EQ(contentsOf("var/mobile/folder/inside"), "kept");
  EXPECT_FALSE(fs::exists(root_ / "var/mobile/none"));
  // Expected entries are "old" and "folder"; a temporary file left by an atomic write would make
  // three.
  std::size_t entries = std::distance(fs::directory_iterator(root_ / "var/mobile"), {});
  EXPECT_EQ(entries, 2u) << "no temporary file stays behind";
}

TEST_F(DeviceFilesTest, AReadOnlyFolderRefusesEveryWriteInsideItUntilMadeWritable) {
  fs::create_directories(root_ / "var/mobile/Library/Preferences");
  put("var/mobile/Library/Preferences/s.plist", "old");
  const std::uint8_t bytes[] = {'n', 'e', 'w'};
  Strong data = nsdata(bytes);
  // adopt, because new_ hands back an object the caller already owns.
  Strong dictionary = Strong::adopt(sel::new_(reinterpret_cast<id>(NSMutableDictionaryClass())));
  // Marking the parent "Library" covers files in its subfolders, reached through either path form,
  // and dictionary writes as well as data writes.
  setFolderReadOnly(root_ / "var/mobile/Library", true);
  for (const char* path : {"/var/mobile/Library/Preferences/s.plist",
                           "/private/var/mobile/Library/Preferences/new.plist"}) {
    SCOPED_TRACE(path);
    for (BOOL atomically : {YES, NO})
      EXPECT_EQ(sel::writeToFile_atomically(data, nsstring(path), atomically), NO);
    EXPECT_EQ(sel::writeToFile_atomically(dictionary, nsstring(path), YES), NO);
  }
  EXPECT_EQ(contentsOf("var/mobile/Library/Preferences/s.plist"), "old");
  EXPECT_FALSE(fs::exists(root_ / "var/mobile/Library/Preferences/new.plist"));
  EXPECT_EQ(sel::writeToFile_atomically(data, nsstring("/var/mobile/beside"), YES), YES)
      << "a folder outside the read-only one takes writes";

  // Once the mark is cleared, the same write succeeds, so the refusal came from the mark alone.
  setFolderReadOnly(root_ / "var/mobile/Library", false);
  EXPECT_EQ(
      sel::writeToFile_atomically(data, nsstring("/var/mobile/Library/Preferences/s.plist"), YES),
      YES);
  EXPECT_EQ(contentsOf("var/mobile/Library/Preferences/s.plist"), "new");
}

// Links are followed, so a dangling one reports nothing there, while a folder counts as something.
TEST_F(DeviceFilesTest, FileManagerSeesAnythingAtAPathThroughLinks) {
  put("var/mobile/file", "x");
  fs::create_directory(root_ / "var/mobile/folder");
  fs::create_symlink(root_ / "var/mobile/file", root_ / "var/mobile/link");
  fs::create_symlink(root_ / "var/mobile/nowhere", root_ / "var/mobile/dangling");
  EXPECT_EQ(exists("/var/mobile/file"), YES);
  EXPECT_EQ(exists("/private/var/mobile/file"), YES);
  EXPECT_EQ(exists("/var/mobile/folder"), YES);
  EXPECT_EQ(exists("/var/mobile/link"), YES);
  EXPECT_EQ(exists("/var/mobile/dangling"), NO);
  EXPECT_EQ(exists("/var/mobile/missing"), NO);
  EXPECT_EQ(exists("relative"), NO);
}

TEST_F(DeviceFilesTest, FileManagerTellsTheSizeAndKindOfWhatIsThere) {
  put("var/mobile/file", "12345");
  fs::create_directory(root_ / "var/mobile/folder");
  fs::create_symlink(root_ / "var/mobile/file", root_ / "var/mobile/link");
  struct Case {
    // Folders expect size 0 here; the missing path expects no attributes at all.
    const char* path;
    long long size;
    const char* type;  // null: no attributes
  } cases[] = {
      {"/var/mobile/file", 5, kNSFileTypeRegular},
      {"/var/mobile/link", 5, kNSFileTypeRegular},
      {"/var/mobile/folder", 0, kNSFileTypeDirectory},
      {"/var/mobile/missing", 0, nullptr},
  };
  id manager = sel::defaultManager(reinterpret_cast<id>(NSFileManagerClass()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Preset to a non-nil object so the check below shows the call really wrote nil, even for a
    // missing path.
    id error = manager;  // any object: the call sets it to nil
    id attributes = sel::attributesOfItemAtPath_error(manager, nsstring(c.path), &error);
    EXPECT_EQ(error, nil);
    if (!c.type) {
      EXPECT_EQ(attributes, nil);
      continue;
    }
    ASSERT_NE(attributes, nil);
    EXPECT_EQ(sel::longLongValue(objectForKey(attributes, kNSFileSize)), c.size);
    EXPECT_EQ(utf8(objectForKey(attributes, kNSFileType)), c.type);
  }
}

TEST_F(DeviceFilesTest, FileManagerMovesAndRemovesOnlyWhatItMay) {
  id manager = sel::defaultManager(reinterpret_cast<id>(NSFileManagerClass()));
  auto move = [&](const char* from, const char* to) {
    return sel::moveItemAtPath_toPath_error(manager, nsstring(from), nsstring(to), nullptr);
  };
  auto remove = [&](const char* path) {
    return sel::removeItemAtPath_error(manager, nsstring(path), nullptr);
  };
  put("var/mobile/a", "a");
  put("var/mobile/b", "b");
  // A move never replaces an existing target.
  EXPECT_EQ(move("/var/mobile/a", "/var/mobile/b"), NO) << "the target is there already";
  EXPECT_EQ(move("/var/mobile/missing", "/var/mobile/c"), NO);
  EXPECT_EQ(move("/var/mobile/a", "/var/mobile/c"), YES);
  EXPECT_FALSE(fs::exists(root_ / "var/mobile/a"));
  EXPECT_EQ(contentsOf("var/mobile/c"), "a");

  fs::create_directories(root_ / "var/mobile/locked");
  put("var/mobile/locked/x", "x");
  // While the folder is read-only, removing inside it, moving out of it and moving into it are all
  // refused.
  setFolderReadOnly(root_ / "var/mobile/locked", true);
  EXPECT_EQ(remove("/var/mobile/locked/x"), NO);
  EXPECT_EQ(move("/var/mobile/locked/x", "/var/mobile/x"), NO);
  EXPECT_EQ(move("/var/mobile/b", "/var/mobile/locked/b"), NO);
  EXPECT_EQ(contentsOf("var/mobile/locked/x"), "x");
  setFolderReadOnly(root_ / "var/mobile/locked", false);

  EXPECT_EQ(remove("/var/mobile/c"), YES);
  EXPECT_EQ(remove("/var/mobile/c"), NO) << "nothing is there any more";
  // Removing a folder takes what it holds with it, and b stays where it was because moving it into
  // the locked folder was refused.
  EXPECT_EQ(remove("/var/mobile/locked"), YES) << "a folder goes with what it holds";
  EXPECT_FALSE(fs::exists(root_ / "var/mobile/locked"));
  EXPECT_EQ(contentsOf("var/mobile/b"), "b");
}

}  // namespace
}  // namespace platform
