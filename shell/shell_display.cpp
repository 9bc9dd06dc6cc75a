/*
 * Reads and writes the settings file, and picks the platform name from a flag given at
 * construction. Both file methods ask settingsFolder() for the folder on each call, so
 * setSettingsFolder has to run before the first read if reads and writes are to meet in the same
 * place. Failures come back as 0.
 */
#include "shell/shell_display.h"

#include <cstdio>

#include "runtime/stream.h"

String* ShellDisplay::platformName() {
    return lit(pocketPC_ ? "PocketPC" : "Smartphone");
}

namespace {
std::string gSettingsFolder;
// Kept apart from the string so that an empty folder still counts as set.
bool gSettingsFolderSet = false;
}  // namespace

void setSettingsFolder(const std::string& folder) {
    gSettingsFolder = folder;
    gSettingsFolderSet = true;
}

const char* settingsFolder() {
    return gSettingsFolderSet ? gSettingsFolder.c_str() : basePath();
}

int32_t ShellDisplay::readFile(Ref<String> name, ByteArray bytes) {
    // A link in the settings file's place is no settings file.
    char path[kMaxPath + 1];
    if (!name || !resolvePathIn(settingsFolder(), name->text(), path)) return 0;
    Ref<InputStream> stream = InputStream::openPath(path, kDataFileLimit, Links::kRefuse);
    if (!stream) return 0;
    int32_t total = 0;
    // One read may give less than asked, so it repeats until the buffer is full or the stream
    // ends.
    while (total < bytes.length()) {
        int32_t n = stream->read(bytes, total, bytes.length() - total);
        if (n <= 0) break;
        total += n;
    }
    stream->close();
    return total == bytes.length() ? 1 : 0;
}

int32_t ShellDisplay::writeFile(Ref<String> name, ByteArray bytes) {
    if (!name) return 0;
    char path[kMaxPath + 1];
    if (resolvePathIn(settingsFolder(), name->text(), path) && writeWholePath(path, bytes))
        return 1;
    if (!reportedWriteFailure_) {
        reportedWriteFailure_ = true;
        std::fprintf(stderr,
                     "greenhopmob: cannot write \"%s\" in %s; "
                     "progress and settings will not be saved\n",
                     name->text()[0] == '/' ? name->text() + 1 : name->text(), settingsFolder());
    }
    return 0;
}
