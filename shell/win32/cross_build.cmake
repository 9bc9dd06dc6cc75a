# Included by the native build: cross-builds greenhopmob.exe and greenhop-windows.zip from this
# same tree with MinGW-w64, on the data files and launcher.exe this build makes. The target
# greenhop-windows.zip is left out of the default build; the test command builds it.
find_program(GREENHOP_MINGW_CXX x86_64-w64-mingw32-g++)
if(GREENHOP_MINGW_CXX)
  include(ExternalProject)
  # The installer is built beside the zip when wixl is there.
  find_program(GREENHOP_WIXL wixl)
  set(msi_target)
  if(GREENHOP_WIXL)
    set(msi_target greenhop-windows.msi)
  endif()
  set(GREENHOP_WINDOWS_BUILD ${CMAKE_BINARY_DIR}/windows)
  set(native_inputs)
  foreach(target greenhop_ilib_data greenhop_fonts greenhop_courses greenhop_sounds greenhop_icons
          launcher_exe)
    if(TARGET ${target})
      list(APPEND native_inputs ${target})
    endif()
  endforeach()
  ExternalProject_Add(greenhop_windows
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${GREENHOP_WINDOWS_BUILD}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/launcher/mingw-w64.cmake
      -DCMAKE_BUILD_TYPE=Release
      -DGREENHOP_DATA_DIR=${GREENHOP_OUT}
      -DGREENHOP_WERROR=${GREENHOP_WERROR}
      -DGREENHOP_VERSION=${GREENHOP_VERSION}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target greenhop-windows.zip picture_dump
                  ${msi_target}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    EXCLUDE_FROM_ALL ON
    DEPENDS ${native_inputs}
    BUILD_BYPRODUCTS ${GREENHOP_WINDOWS_BUILD}/greenhop-windows.zip
                     ${GREENHOP_WINDOWS_BUILD}/greenhop-windows.msi
                     ${GREENHOP_WINDOWS_BUILD}/bin/greenhopmob.exe
                     ${GREENHOP_WINDOWS_BUILD}/bin/picture_dump.exe)
  add_custom_target(greenhop-windows.zip DEPENDS greenhop_windows)
  if(GREENHOP_WIXL)
    add_custom_target(greenhop-windows.msi DEPENDS greenhop_windows)
  else()
    message(STATUS "wixl not found: the Windows installer is not built")
  endif()
else()
  message(STATUS "x86_64-w64-mingw32-g++ not found: the Windows game is not built")
endif()
