/*
 * Exercises the byte streams, whole-file helpers, path resolution and array copy of the runtime
 * against real files. The fixture gives the stream tests a folder of their own under the system's
 * temporary folder and makes it the base path, so that short names such as "data" resolve inside
 * it. The base path is shared by the whole process: a test that moves it must put it back before
 * it reads through short names again. Files are planted with plain C calls, so a reading test does
 * not depend on the writer it sits beside.
 */
#include "runtime/stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {
class StreamTest : public ::testing::Test {
  protected:
    // The test's name is part of the folder's name, which keeps the tests of this fixture out of
    // each other's files.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("greenhop-stream-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        // Names are appended to this text directly, so it must end in a slash. Being a member, it
        // also keeps the pointer given to setBasePath valid for the whole test.
        folder_ = dir_.string() + "/";
        setBasePath(folder_.c_str());
    }
    void TearDown() override {
        setBasePath("");
        std::filesystem::remove_all(dir_);
    }
    void write(const char* name, const std::string& bytes) {
        FILE* f = std::fopen((folder_ + name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::filesystem::path dir_;
    std::string folder_;
};
}  // namespace

TEST_F(StreamTest, LeadingSlashAndPlainNameOpenTheSameFile) {
    write("data", "A");
    Ref<InputStream> a = InputStream::open(lit("/data"));
    Ref<InputStream> b = InputStream::open(lit("data"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->read(), 'A');
    EXPECT_EQ(b->read(), 'A');
    EXPECT_FALSE(InputStream::open(lit("missing")));
}

TEST_F(StreamTest, ReadsPastTheEndGiveMinusOne) {
    // The last byte, 0xff, would look like the end mark if bytes were sign-extended: it must
    // arrive as 255, while -1 is kept for the end.
    write("four", "\x01\x02\x03\xff");
    Ref<InputStream> s = InputStream::open(lit("four"));
    ASSERT_TRUE(s);
    ByteArray bytes(10);
    EXPECT_EQ(s->read(bytes, 0, 10), 4);
    EXPECT_EQ(bytes[3], 0xff);
    EXPECT_EQ(s->read(bytes, 0, 10), -1);
    EXPECT_EQ(s->read(), -1);
    EXPECT_EQ(s->read(), -1);
    // A second close must do no harm, and a closed stream reads as one at its end.
    s->close();
    s->close();
    EXPECT_EQ(s->read(), -1);
}

TEST_F(StreamTest, ArrayReadStaysInsideTheArray) {
    write("ten", "0123456789");
    Ref<InputStream> s = InputStream::open(lit("ten"));
    ByteArray bytes(4);
    // Four places less the offset of 2 leave room for 2 bytes, though 10 are asked for and the
    // file has them. An offset outside the array gives -1 even though 8 bytes are still unread.
    EXPECT_EQ(s->read(bytes, 2, 10), 2);
    EXPECT_EQ(s->read(bytes, 5, 1), -1);
    EXPECT_EQ(s->read(bytes, -1, 1), -1);
}

TEST_F(StreamTest, OverlongPathIsNotOpened) {
    // The folder and this many characters make exactly kMaxPath, the longest path accepted; the
    // buffer's extra place is for the terminator. One character more must be refused.
    int32_t room = kMaxPath - int32_t(folder_.size());
    std::string fits(room, 'a');
    std::string tooLong(room + 1, 'b');
    char path[kMaxPath + 1];
    EXPECT_TRUE(resolvePath(fits.c_str(), path));
    EXPECT_FALSE(resolvePath(tooLong.c_str(), path));
    EXPECT_FALSE(
        InputStream::open(Ref<String>(new String(tooLong.c_str(), 0, int32_t(tooLong.size())))));
}

// Only a regular file within the reader's cap is read; a device, a fifo nobody writes to, a folder
// or a larger file opens at once as an empty stream that says it was refused.
TEST_F(StreamTest, OnlyRegularFilesWithinTheCapAreRead) {
    write("ten", "0123456789");
    std::filesystem::create_symlink("/dev/zero", dir_ / "zero");
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir_ / "folder");
    struct Case {
        const char* name;
        int32_t limit;
        bool refused;
        int32_t bytes;
    } cases[] = {{"ten", 10, false, 10},
                 {"ten", 9, true, 0},
                 {"zero", 1 << 20, true, 0},
                 {"fifo", 1 << 20, true, 0},
                 {"folder", 1 << 20, true, 0}};
    for (const Case& c : cases) {
        Ref<InputStream> s = InputStream::open(lit(c.name), c.limit);
        // A refused file still gives a stream object, unlike a missing name, so callers must ask
        // refused() to tell it from an empty file.
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->refused(), c.refused) << c.name;
        ByteArray bytes(64);
        int32_t n = s->read(bytes, 0, 64);
        // An empty stream answers -1 and not 0, so both count as no bytes here.
        EXPECT_EQ(n < 0 ? 0 : n, c.bytes) << c.name;
        EXPECT_EQ(s->read(), -1) << c.name;
        EXPECT_EQ(readWholeFile(c.name, c.limit).length(), c.bytes) << c.name;
        s->close();
    }
    // A link is followed only when the reader allows it.
    EXPECT_TRUE(InputStream::open(lit("zero"), 10, Links::kFollow));
    EXPECT_FALSE(InputStream::open(lit("zero"), 10, Links::kRefuse));
}

TEST_F(StreamTest, WholeFileWriteReplacesAndReadsBack) {
    write("settings", "old");
    ByteArray bytes(3);
    bytes[0] = 'n';
    bytes[1] = 'e';
    bytes[2] = 'w';
    EXPECT_EQ(writeWholeFile("/settings", bytes), 1);
    ByteArray back = readWholeFile("settings", 100);
    ASSERT_EQ(back.length(), 3);
    EXPECT_EQ(back[0], 'n');
    // The temporary file became the file: nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
    // A file of 3 bytes over a cap of 2 gives nothing at all, not its first 2 bytes.
    EXPECT_TRUE(readWholeFile("settings", 2).empty());
}

TEST_F(StreamTest, FailedWriteLeavesTheOldFile) {
    write("keep", "old");
    // The base path now names a folder that does not exist, so the write has nowhere to put its
    // file and must return 0.
    setBasePath((folder_ + "no-such-folder/").c_str());
    ByteArray bytes(1);
    EXPECT_EQ(writeWholeFile("keep", bytes), 0);
    setBasePath(folder_.c_str());
    EXPECT_EQ(readWholeFile("keep", 10).length(), 3);
}

// A new file is made only under a name nobody has: a file, a link to one, a link to nothing (which
// would otherwise create its target) and a link to a folder all count as taken and stay as they
// were.
TEST_F(StreamTest, NewFileIsCreatedOnlyUnderAFreeName) {
    namespace fs = std::filesystem;
    write("kept", "old");
    fs::create_symlink(folder_ + "kept", folder_ + "to-kept");
    fs::create_symlink(folder_ + "made-through-link", folder_ + "dangling");
    fs::create_directory(folder_ + "folder");
    fs::create_symlink(folder_ + "folder", folder_ + "to-folder");
    const std::string bytes = "picture";
    auto save = [&](const char* name) {
        return writeNewPath((folder_ + name).c_str(),
                            reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    for (const char* taken : {"kept", "to-kept", "dangling", "folder", "to-folder"})
        EXPECT_EQ(save(taken), NewFile::kTaken) << taken;
    EXPECT_EQ(readWholePath((folder_ + "kept").c_str(), 100).length(), 3);
    EXPECT_FALSE(fs::exists(folder_ + "made-through-link"));
    EXPECT_TRUE(fs::is_empty(folder_ + "folder"));

    ASSERT_EQ(save("new"), NewFile::kWritten);
    EXPECT_EQ(readWholePath((folder_ + "new").c_str(), 100).length(), int32_t(bytes.size()));
    struct stat info {};
    // lstat does not follow links, so this proves that the new name is itself a regular file.
    ASSERT_EQ(lstat((folder_ + "new").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // Write permission for group and others is left out of the comparison: 0644 and 0666 both
    // pass, 0600 or any execute bit does not.
    EXPECT_EQ(info.st_mode & 0777 & ~0022u, 0644u & ~0022u);
    EXPECT_EQ(save("no-such-folder/new"), NewFile::kFailed);
}

TEST(ArrayCopy, OverlappingRangesCopyAsIfThroughATemporary) {
    int32_t a[6] = {1, 2, 3, 4, 5, 6};
    // The array becomes 1 2 1 2 3 4. A plain loop from the front would read a[3] after overwriting
    // it and leave 2 in a[5].
    arrayCopy(a, 0, a, 2, 4);
    EXPECT_EQ(a[2], 1);
    EXPECT_EQ(a[5], 4);
    uint8_t b[6] = {1, 2, 3, 4, 5, 6};
    // The opposite overlap gives 3 4 5 6 5 6; here a loop from the back would spoil b[0], leaving
    // 5.
    arrayCopy(b, 2, b, 0, 4);
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(b[3], 6);
}
