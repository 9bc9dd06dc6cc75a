# Installing the game on a Linux desktop and packing it as a Debian package:
#
#     cmake --install build-test --prefix /usr/local
#     cd build-test && cpack -G DEB
#
# The program goes to games/ under /usr (the package) and to bin/ under any other prefix, its
# data to share/greenhop/ (the program looks there, relative to itself, when its data is not
# beside it), and the desktop file, metainfo, icons, man page, changelog and licence where the
# desktop and Debian expect them.
if(WIN32 OR EMSCRIPTEN OR NOT TARGET greenhopmob)
  return()
endif()
include(GNUInstallDirs)

set(GREENHOP_VERSION 1.06)
set(GREENHOP_HOMEPAGE "https://greenhop.example.org/" CACHE STRING
    "Where the project publishes its pages and screenshots, ending with / (a placeholder until it has a public home)")
set(GREENHOP_APP_ID org.greenhop.Greenhop)
set(GREENHOP_DATA_DIR ${CMAKE_INSTALL_DATADIR}/greenhop)
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(packed ${CMAKE_BINARY_DIR}/packaging)

# The files the game reads, made by the tools in tools/.
list(TRANSFORM GREENHOP_DATA_FILES PREPEND ${GREENHOP_OUT}/ OUTPUT_VARIABLE data_paths)

configure_file(${packaging}/${GREENHOP_APP_ID}.metainfo.xml.in
               ${packed}/${GREENHOP_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/greenhopmob.6 ${packed}/greenhopmob.6 @ONLY)
configure_file(${packaging}/changelog ${packed}/changelog COPYONLY)
file(STRINGS ${packed}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^greenhop \\(${GREENHOP_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog must begin with the entry of version ${GREENHOP_VERSION}")
endif()

# The man page and the changelog go compressed, as Debian wants them (-n: no name or time
# stamp in the file, so every build packs the same bytes).
find_program(GZIP gzip REQUIRED)
foreach(doc greenhopmob.6 changelog)
  add_custom_command(
      OUTPUT ${packed}/${doc}.gz
      COMMAND ${GZIP} -9nkf ${packed}/${doc}
      DEPENDS ${packed}/${doc}
      VERBATIM)
  list(APPEND packed_docs ${packed}/${doc}.gz)
endforeach()
add_custom_target(greenhop_packed_docs ALL DEPENDS ${packed_docs})

# The metainfo's screenshot, taken by the headless game.
add_custom_command(
    OUTPUT ${GREENHOP_OUT}/screenshots/first-tee.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GREENHOP_OUT}/screenshots
    COMMAND greenhopmob --headless --size 480x640 --script ${packaging}/screenshot.txt
            --out ${GREENHOP_OUT}/screenshots
    DEPENDS greenhopmob greenhop_ilib_data ${packaging}/screenshot.txt
    COMMENT "Taking the metainfo's screenshot"
    VERBATIM)
add_custom_target(greenhop_screenshot ALL DEPENDS ${GREENHOP_OUT}/screenshots/first-tee.png)

# The program's folder. Left empty it is chosen when installing: games/ under /usr, as Debian
# keeps games (the package: CPack installs with the prefix /usr), bin/ under any other prefix
# (~/.local, /usr/local, /opt/...), where the desktop file's bare command is on the user's PATH.
# One build thus gives both, and from either folder the data is ../share/greenhop/.
set(GREENHOP_INSTALL_BINDIR "" CACHE STRING
    "The program's folder under the install prefix (empty: games under /usr, else bin)")
if(GREENHOP_INSTALL_BINDIR)
  set(program_dir ${GREENHOP_INSTALL_BINDIR})
else()
  install(CODE [[
    if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
      set(greenhop_program_dir games)
    else()
      set(greenhop_program_dir bin)
    endif()]])
  # Left for the install script to expand, after the code above has set it.
  set(program_dir "\${greenhop_program_dir}")
endif()
install(TARGETS greenhopmob RUNTIME DESTINATION ${program_dir})
# Stripped as Debian strips its programs: also without the compilers' notes (.comment, .note).
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program_dir}/greenhopmob\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES ${data_paths} DESTINATION ${GREENHOP_DATA_DIR})
install(FILES ${packaging}/${GREENHOP_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packed}/${GREENHOP_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${GREENHOP_ICON_DIR}/greenhopmob-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME greenhopmob.png)
endforeach()
install(FILES ${packed}/greenhopmob.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packed}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/greenhop)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/greenhop
        RENAME copyright)

# The Debian package; its dependencies are worked out from the program by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME greenhop)
set(CPACK_PACKAGE_VERSION ${GREENHOP_VERSION})
set(CPACK_PACKAGE_VENDOR "The Greenhop developers")
set(CPACK_PACKAGE_CONTACT "The Greenhop developers <games@greenhop.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "golf game of eighteen short holes")
# Lines of at most 80 columns, as Debian's package tools show them.
set(CPACK_PACKAGE_DESCRIPTION "Aim in a perspective view of the course, pick one of eleven clubs
and stop a rising power meter; the ball flies, bounces and rolls over
fairways, sand, water and hills. Eighteen par-3 holes, wind, an overhead
map, keyboard, mouse and game controller.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GREENHOP_HOMEPAGE})
set(CPACK_STRIP_FILES ON)
include(CPack)
