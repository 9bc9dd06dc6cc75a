# The game's data files, by kind: each is made by a tool in tools/ into the bin folder, and every
# list of them (the tools' outputs, the installation, the Windows zip, the page, the fuzz seeds)
# is taken from here.
set(GREENHOP_LIBRARY_FILE golf.bin)
set(GREENHOP_FONT_FILES f10.bin f13.bin f16.bin)
set(GREENHOP_HELP_FILE help.txt)
set(GREENHOP_COURSE_FILES holes_1-3 holes_4-6 holes_7-9 holes_10-12 holes_13-15 holes_16-18)
set(GREENHOP_ARROW_FILE arrow)
set(GREENHOP_SOUND_FILES hit swing incup water music)
set(GREENHOP_DATA_FILES ${GREENHOP_LIBRARY_FILE} ${GREENHOP_FONT_FILES} ${GREENHOP_HELP_FILE}
    ${GREENHOP_COURSE_FILES} ${GREENHOP_ARROW_FILE} ${GREENHOP_SOUND_FILES})
# The web page's icons, drawn by greenhop-icons into the icon folder (bin/icons) beside the
# program's own.
set(GREENHOP_WEB_ICONS favicon.ico greenhop-192.png greenhop-512.png greenhop-maskable-512.png)

# The same lists for the shell scripts that run on a build (scripts/fuzz seeds from them).
string(REPLACE ";" " " _fonts "${GREENHOP_FONT_FILES}")
string(REPLACE ";" " " _courses "${GREENHOP_COURSE_FILES}")
string(REPLACE ";" " " _sounds "${GREENHOP_SOUND_FILES}")
file(WRITE ${CMAKE_BINARY_DIR}/data_files.sh
     "# Written by the build from cmake/data_files.cmake.\n"
     "GREENHOP_LIBRARY_FILE=${GREENHOP_LIBRARY_FILE}\n"
     "GREENHOP_FONT_FILES=(${_fonts})\n"
     "GREENHOP_HELP_FILE=${GREENHOP_HELP_FILE}\n"
     "GREENHOP_COURSE_FILES=(${_courses})\n"
     "GREENHOP_ARROW_FILE=${GREENHOP_ARROW_FILE}\n"
     "GREENHOP_SOUND_FILES=(${_sounds})\n")
