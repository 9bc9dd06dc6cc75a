// The settings file in a folder that others can write into: whatever is planted there under the
// settings file's name or the name of a temporary file, the game reads no file through a link,
// writes into no file it did not create, and leaves either the old or the new record.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "runtime/stream.h"
#include "shell/shell_display.h"
#include "tests/scratch_folder.h"

namespace fs = std::filesystem;

namespace {
class FileOnlyDisplay : public ShellDisplay {
  public:
    FileOnlyDisplay() : ShellDisplay(false) {}
    int32_t playSound(Ref<String>) override { return 1; }
    void present(const int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void exitProcess(int32_t) override {}
};

const std::string kSecret = "private key material";
const std::string kOldRecord = std::string("\x03\x00\x11\x00\x00\x00\x01\x02\x03\x04", 10);
const std::string kNewRecord = std::string("\x05\x00\x20\x00\x02\x00\x01\x02\x03\x04", 10);

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

ByteArray bytesOf(const std::string& text) {
    ByteArray bytes(int32_t(text.size()));
    for (size_t i = 0; i < text.size(); ++i) bytes[int32_t(i)] = uint8_t(text[i]);
    return bytes;
}

std::string textOf(const ByteArray& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), size_t(bytes.length()));
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

struct Outcome {
    int32_t read = -1;
    std::string readBytes;
    int32_t written = -1;
};

// Reads and then writes the settings file the way the game does.
Outcome readThenWrite() {
    FileOnlyDisplay display;
    Outcome outcome;
    ByteArray record = bytesOf(std::string(10, '\xEE'));
    outcome.read = display.readFile(lit("greenhop"), record);
    outcome.readBytes = textOf(record);
    outcome.written = display.writeFile(lit("greenhop"), bytesOf(kNewRecord));
    return outcome;
}

// The same in a child process that has given up root's right to write anywhere, so that a
// read-only folder is read-only; the outcome comes back in the exit status.
bool readThenWriteWithoutRoot(const fs::path& folder, Outcome& outcome) {
    if (geteuid() == 0 && chown(folder.c_str(), 65534, 65534) != 0) return false;
    pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        Outcome o = readThenWrite();
        _exit((o.read == 1 ? 1 : 0) | (o.written == 1 ? 2 : 0) |
              (o.readBytes == kOldRecord ? 4 : 0));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 99) return false;
    int code = WEXITSTATUS(status);
    outcome.read = code & 1;
    outcome.written = (code & 2) ? 1 : 0;
    outcome.readBytes = (code & 4) ? kOldRecord : "other";
    return true;
}
}  // namespace

TEST(SettingsFile, PlantedFilesAreNeitherFollowedNorWrittenInto) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
        bool unprivileged;     // run where the folder's permissions bind
        int32_t read;          // readFile's answer
        int32_t written;       // writeFile's answer
        std::string settings;  // what "greenhop" holds afterwards ("" for not a regular file)
    } cases[] = {
        {"a link under the old temporary name",
         [](const fs::path& f) {
             put(f / "greenhop", kOldRecord);
             fs::create_symlink(f / "victim", f / "greenhop.tmp");
         },
         false, 1, 1, kNewRecord},
        {"a link as the settings file",
         [](const fs::path& f) { fs::create_symlink(f / "victim", f / "greenhop"); }, false, 0, 1,
         kNewRecord},
        {"a folder as the settings file",
         [](const fs::path& f) { fs::create_directory(f / "greenhop"); }, false, 0, 0, ""},
        {"a fifo as the settings file",
         [](const fs::path& f) { ASSERT_EQ(mkfifo((f / "greenhop").c_str(), 0600), 0); }, false, 0,
         1, kNewRecord},
        {"a read-only folder",
         [](const fs::path& f) {
             put(f / "greenhop", kOldRecord);
             fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
         },
         true, 1, 0, kOldRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path folder = makeScratchFolder("greenhop-planted");
        put(folder / "victim", kSecret);
        fs::permissions(folder / "victim", fs::perms::owner_read | fs::perms::owner_write);
        c.plant(folder);
        std::set<std::string> before = namesIn(folder);
        setBasePath((folder.string() + "/").c_str());

        Outcome outcome;
        if (c.unprivileged) {
            if (!readThenWriteWithoutRoot(folder, outcome)) {
                fs::permissions(folder, fs::perms::owner_all);
                fs::remove_all(folder);
                GTEST_SKIP() << "no unprivileged user to run as";
            }
        } else {
            outcome = readThenWrite();
        }
        EXPECT_EQ(outcome.read, c.read);
        if (c.read == 0)
            EXPECT_EQ(outcome.readBytes, std::string(10, '\xEE')) << "left unchanged";
        else
            EXPECT_EQ(outcome.readBytes, kOldRecord);
        EXPECT_EQ(outcome.written, c.written);

        // The planted target is untouched, a planted link is still a link, and the settings file
        // is a private regular file holding a whole record, or the old one.
        EXPECT_EQ(contents(folder / "victim"), kSecret);
        if (fs::is_symlink(fs::symlink_status(folder / "greenhop.tmp"))) {
            EXPECT_EQ(fs::read_symlink(folder / "greenhop.tmp"), folder / "victim");
        }
        fs::file_status settings = fs::symlink_status(folder / "greenhop");
        if (c.settings.empty()) {
            EXPECT_FALSE(fs::is_regular_file(settings));
        } else {
            ASSERT_TRUE(fs::is_regular_file(settings));
            EXPECT_EQ(contents(folder / "greenhop"), c.settings);
            if (c.written == 1) {
                EXPECT_EQ(settings.permissions() & (fs::perms::group_all | fs::perms::others_all),
                          fs::perms::none);
            }
        }
        // No temporary file is left behind.
        std::set<std::string> after = namesIn(folder);
        after.insert("greenhop");
        before.insert("greenhop");
        EXPECT_EQ(after, before);

        setBasePath("");
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder);
    }
}
