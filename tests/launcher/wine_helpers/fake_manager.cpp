// Stands in for the application manager in the launcher's end-to-end runs: writes the arguments
// its standard parser gives it, one a line after their count, to "arguments.txt" beside itself,
// and its raw command line to "command-line.txt". With GREENHOP_FAKE_MANAGER_WAIT_FOR set to a
// file's path it first waits (two minutes at most) until that file exists, so a run can tell
// whether the launcher waited for it: the run makes the file only once the launcher has ended.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string ownFolder() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, length < sizeof path ? length : 0);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

void writeFile(const std::string& path, const std::string& text) {
    // Written under a temporary name and renamed, so a reader never sees half a record.
    std::string partial = path + ".part";
    if (FILE* file = std::fopen(partial.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* gate = std::getenv("GREENHOP_FAKE_MANAGER_WAIT_FOR"))
        for (int waited = 0; waited < 120000 && GetFileAttributesA(gate) == INVALID_FILE_ATTRIBUTES;
             waited += 100)
            Sleep(100);
    std::string arguments = std::to_string(argc) + "\n";
    for (int i = 0; i < argc; ++i) arguments += std::string(argv[i]) + "\n";
    std::string folder = ownFolder();
    writeFile(folder + "command-line.txt", std::string(GetCommandLineA()) + "\n");
    writeFile(folder + "arguments.txt", arguments);
    return 0;
}
