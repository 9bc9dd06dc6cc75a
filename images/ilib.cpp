#include "images/ilib.h"

Vilib::Vilib(Ref<Object> owner, Ref<String> name, int32_t n) : owner_(owner) { load(name, n); }
Vilib::~Vilib() = default;
int32_t Vilib::drawImage(int32_t, IntArray, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                         Fixed, Fixed, Fixed, int32_t, Fixed) {
    return 0;
}
int32_t Vilib::freeMemory(int32_t) { return 0; }
Ref<Vpicture> Vilib::getImage(int32_t) { return nullptr; }
Ref<Vpicture> Vilib::getPixels(int32_t) { return nullptr; }
void Vilib::load(Ref<String>, int32_t) {}
int32_t Vilib::readVarInt() { return -1; }
void Vilib::releaseImage(int32_t) {}
void Vilib::installLowMemoryHandler(Vilib*) {}
