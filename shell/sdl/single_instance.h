// One copy per user and program folder: the first copy listens on a local socket; a second
// start asks it to bring its window to the front and ends. The socket lies in a folder only the
// player can write into ($XDG_RUNTIME_DIR, else a private folder of theirs under the temporary
// folder), so no other user can take the guard's place; when the guard cannot be had at all,
// the game starts anyway.
#pragma once

#include <string>

class SingleInstance {
  public:
    enum Claim {
        kFirst,        // this copy holds the guard
        kAnotherCopy,  // a running copy has been asked to come to the front
        kUnguarded,    // no private place for the guard, or its holder does not answer
    };
    Claim claim(const std::string& key);
    // True when another start has asked this copy to come to the front (never blocks).
    bool raiseRequested();
    ~SingleInstance();

    // Where the guard for `key` lies; empty when there is no private folder for it.
    static std::string socketPath(const std::string& key);

  private:
    Claim listen(const std::string& path);

    int listener_ = -1;
    std::string path_;
};
