#include "shell/shell_display.h"

#include <cstdio>

#include "runtime/stream.h"

String* ShellDisplay::platformName() { return lit(pocketPC_ ? "PocketPC" : "Smartphone"); }

int32_t ShellDisplay::readFile(Ref<String> name, ByteArray bytes) {
    // A link in the settings file's place is no settings file.
    Ref<InputStream> stream = InputStream::open(name, kDataFileLimit, Links::kRefuse);
    if (!stream) return 0;
    int32_t total = 0;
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
    if (writeWholeFile(name->text(), bytes)) return 1;
    if (!reportedWriteFailure_) {
        reportedWriteFailure_ = true;
        std::fprintf(stderr, "greenhopmob: cannot write \"%s\" in the program folder %s; "
                     "progress and settings will not be saved\n",
                     name->text()[0] == '/' ? name->text() + 1 : name->text(), basePath());
    }
    return 0;
}
