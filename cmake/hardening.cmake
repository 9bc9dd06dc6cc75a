# The hardening Debian builds its packages with (what dpkg-buildflags gives with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all): fortified C library calls, stack protector, a
# position-independent executable, and a read-only relocation table bound at start-up (relro,
# bindnow). Every native Linux program of the build gets it, so the tests and benchmarks run what
# the package ships; the sanitizer builds go without (they check memory their own way).
# GREENHOP_HARDENED tells the rest of the build (the package's lintian check) that it is on.
set(GREENHOP_HARDENED OFF)
if(WIN32 OR EMSCRIPTEN OR GREENHOP_SANITIZE OR GREENHOP_TSAN)
  return()
endif()
set(GREENHOP_HARDENED ON)
# Fortifying needs the optimiser, so a Debug build goes without it; -U first, for compilers that
# define it themselves.
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -fPIE
                    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options(-pie LINKER:-z,relro LINKER:-z,now)
