/*
 * Loads a course in two ordered steps, since applySurfaceKey needs the colours that load supplies.
 */
#include "terrain/course_loader.h"

void loadCourseFile(const Ref<VpolyTerrain>& terrain, const Ref<Vswf>& reader, Ref<String> name,
                    Ref<Vilib> images) {
    reader->load(terrain, name, kCourseSize, kCourseSize, kCourseEdges, kCourseColours, 0);
    terrain->applySurfaceKey(images);
}
