// The single-copy guard against what other users and dead copies leave in its way: a place that
// is not the player's own is not used, a guard held by a socket that does not answer does not
// hold the game up, and in every such case the game starts anyway.
#include "shell/sdl/single_instance.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"

namespace fs = std::filesystem;

namespace {
const std::string kKey = "/opt/greenhop/";

// Points the guard at a temporary folder of the test's own, with no runtime folder, for the
// life of the object.
class GuardPlace {
  public:
    GuardPlace() : root_(makeScratchFolder("greenhop-guard")) {
        saveVariable("TMPDIR");
        saveVariable("XDG_RUNTIME_DIR");
        setenv("TMPDIR", root_.c_str(), 1);
        unsetenv("XDG_RUNTIME_DIR");
    }
    ~GuardPlace() {
        for (const auto& [name, value] : saved_) {
            if (value.second)
                setenv(name.c_str(), value.first.c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // The private folder the guard makes for itself under the temporary folder.
    fs::path folder() const { return root_ / ("greenhopmob-" + std::to_string(getuid())); }
    const fs::path& root() const { return root_; }

  private:
    void saveVariable(const char* name) {
        const char* value = getenv(name);
        saved_.push_back({name, {value ? value : "", value != nullptr}});
    }
    fs::path root_;
    std::vector<std::pair<std::string, std::pair<std::string, bool>>> saved_;
};

// A listening socket at `path` whose queue is full, as a copy that never accepts would leave it.
struct DeafListener {
    explicit DeafListener(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        listener = socket(AF_UNIX, SOCK_STREAM, 0);
        bool ok = bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  listen(listener, 0) == 0;
        // Fill the queue until a connection would have to wait.
        for (int i = 0; ok && i < 8; ++i) {
            int c = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (connect(c, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                close(c);
                full = true;
                break;
            }
            waiting.push_back(c);
        }
    }
    ~DeafListener() {
        for (int c : waiting) close(c);
        close(listener);
    }
    int listener = -1;
    std::vector<int> waiting;
    bool full = false;
};
}  // namespace

TEST(SingleInstance, APlaceThatIsNotThePlayersOwnIsNotUsed) {
    struct Case {
        const char* what;
        std::function<void(const GuardPlace&)> plant;
    } cases[] = {
        {"a folder anyone can write into",
         [](const GuardPlace& g) {
             fs::create_directory(g.folder());
             fs::permissions(g.folder(), fs::perms::all);
         }},
        {"a link to a folder elsewhere",
         [](const GuardPlace& g) {
             fs::create_directory(g.root() / "elsewhere");
             fs::permissions(g.root() / "elsewhere", fs::perms::owner_all);
             fs::create_directory_symlink(g.root() / "elsewhere", g.folder());
         }},
        {"a folder of another user",
         [](const GuardPlace& g) {
             fs::create_directory(g.folder());
             fs::permissions(g.folder(), fs::perms::owner_all);
             if (getuid() == 0) {
                 ASSERT_EQ(chown(g.folder().c_str(), 65534, 65534), 0);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (getuid() != 0 && std::string(c.what) == "a folder of another user") continue;
        GuardPlace place;
        c.plant(place);
        EXPECT_EQ(SingleInstance::socketPath(kKey), "");
        SingleInstance game;
        EXPECT_EQ(game.claim(kKey), SingleInstance::kUnguarded) << "starts anyway";
        std::error_code ignored;
        EXPECT_TRUE(fs::is_empty(fs::canonical(place.folder(), ignored), ignored))
            << "nothing made in it";
    }

    // A runtime folder that is not private is passed over for a private one of our own.
    GuardPlace place;
    fs::create_directory(place.root() / "runtime");
    fs::permissions(place.root() / "runtime", fs::perms::all);
    setenv("XDG_RUNTIME_DIR", (place.root() / "runtime").c_str(), 1);
    std::string path = SingleInstance::socketPath(kKey);
    EXPECT_EQ(fs::path(path).parent_path(), place.folder());
    EXPECT_EQ(fs::status(place.folder()).permissions() & fs::perms::all, fs::perms::owner_all);
    fs::permissions(place.root() / "runtime", fs::perms::owner_all);
    EXPECT_EQ(fs::path(SingleInstance::socketPath(kKey)).parent_path(), place.root() / "runtime");
}

TEST(SingleInstance, AGuardThatDoesNotAnswerDoesNotHoldTheGameUp) {
    GuardPlace place;
    std::string path = SingleInstance::socketPath(kKey);
    ASSERT_FALSE(path.empty());

    // Held by a socket that never accepts, its queue full: the claim returns, and the game
    // starts without the guard.
    {
        DeafListener deaf(path);
        ASSERT_TRUE(deaf.full) << "the queue did not fill";
        SingleInstance game;
        EXPECT_EQ(game.claim(kKey), SingleInstance::kUnguarded);
    }
    // A socket left by a copy that is gone: the new copy takes the guard.
    EXPECT_TRUE(fs::is_socket(path));
    SingleInstance first;
    EXPECT_EQ(first.claim(kKey), SingleInstance::kFirst);
    // A second start of ours finds the first and asks it to come forward.
    SingleInstance second;
    EXPECT_EQ(second.claim(kKey), SingleInstance::kAnotherCopy);
    EXPECT_TRUE(first.raiseRequested());
    EXPECT_FALSE(first.raiseRequested());
    // Another program folder has a guard of its own.
    SingleInstance elsewhere;
    EXPECT_EQ(elsewhere.claim("/home/other/greenhop/"), SingleInstance::kFirst);
}
