// What both backends' display objects share: the platform name and the settings-file access.
#pragma once

#include <string>

#include "runtime/display.h"

class ShellDisplay : public Vdisplay {
  public:
    explicit ShellDisplay(bool pocketPC) : pocketPC_(pocketPC) {}

    String* platformName() override;
    int32_t readFile(Ref<String> name, ByteArray bytes) override;
    int32_t writeFile(Ref<String> name, ByteArray bytes) override;

  private:
    bool pocketPC_ = false;
    bool reportedWriteFailure_ = false;
};

// The folder of the running program, ending with its separator (empty when it cannot be found).
// One implementation per platform.
std::string programFolder();

// The folder that holds the settings file, ending with "/". Until it is set the settings file
// lies in the program folder (basePath).
void setSettingsFolder(const std::string& folder);
const char* settingsFolder();
