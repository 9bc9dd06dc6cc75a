// One copy per user and program folder: the first copy listens on a local socket; a second
// start asks it to bring its window to the front and ends.
#pragma once

#include <string>

class SingleInstance {
public:
    // True when this is the first copy; otherwise the running copy has been asked to come to
    // the front.
    bool claim(const std::string& key);
    // True when another start has asked this copy to come to the front (never blocks).
    bool raiseRequested();
    ~SingleInstance();

private:
    int listener_ = -1;
};
