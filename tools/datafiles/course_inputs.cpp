/*
 * Checks and loads what the course commands need, the texture library first and the course file
 * second. loadInspectedCourse runs the other functions in turn and hands a failure back as a file
 * name and a reason, leaving the printing to its caller. Both loads go through useFolderOf, which
 * replaces one shared base path, so the textures are fetched before that path moves to the
 * course's folder.
 */
#include "tools/datafiles/course_inputs.h"

#include <cstdio>

#include "terrain/course_loader.h"
#include "tools/datafiles/command.h"
#include "vector/swf.h"

Ref<String> newString(const std::string& text) {
    return make<String>(text.c_str(), 0, int32_t(text.size()));
}

const char* courseFileProblem(const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return "cannot be opened";
    unsigned char head[8] = {};
    size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // All eight bytes must have been read although only three are compared, so a file holding just
    // "FWS" is refused.
    if (got == sizeof head && head[0] == 'F' && head[1] == 'W' && head[2] == 'S') return nullptr;
    return "not an uncompressed SWF file";
}

Ref<Vilib> loadTextureLibrary(const std::string& path, std::string& problem) {
    std::string name = useFolderOf(path);
    const std::string suffix = ".bin";
    if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix) {
        problem = "an image library's name ends in .bin";
        return nullptr;
    }
    // For "holes/tex.bin" the base path is now "holes/" and the library is asked for as "tex".
    Ref<Vilib> library = make<Vilib>(nullptr, newString(name.substr(0, name.size() - 4)), 0);
    if (library->loadProblem()) problem = library->loadProblem();
    // The loop runs only while `problem` is empty, so the caller must pass it in empty: leftover
    // text would skip the size checks and give null.
    for (int32_t kind = 1; problem.empty() && kind <= 7; ++kind) {
        Ref<Vpicture> texture = library->getImage(kind);
        if (texture->width != 32 || texture->height != 32)
            problem = "texture " + std::to_string(kind) + " is not 32 x 32";
    }
    return problem.empty() ? library : nullptr;
}

bool loadInspectedCourse(const std::string& file, const std::string& ilib,
                         Ref<VpolyTerrain>& terrain, Ref<Vilib>& images, std::string& failedFile,
                         std::string& problem) {
    images = loadTextureLibrary(ilib, problem);
    // Named ahead of the test, so that a failure is reported against the file being handled at
    // that point.
    failedFile = ilib;
    if (!images) return false;
    failedFile = file;
    if (const char* why = courseFileProblem(file)) {
        problem = why;
        return false;
    }
    Ref<String> name = newString(useFolderOf(file));
    terrain = make<VpolyTerrain>();
    Ref<Vswf> reader = make<Vswf>();
    loadCourseFile(terrain, reader, name, images);
    if (reader->ended()) {
        problem = "ends before its end tag";
        return false;
    }
    return true;
}
