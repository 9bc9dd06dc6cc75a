# Writes the page's service worker from its template: the list of every file in the page's
# folder as the build left it (whatever the build emits, the program's parts included) with
# each file's SHA-256, which the worker checks before it keeps a file, and a version made from
# their contents and the worker's, so that any change is a new version.
#
#   cmake -DFOLDER=DIR -DTEMPLATE=service_worker.js.in -DOUTPUT=NAME -P page_cache.cmake
file(GLOB names LIST_DIRECTORIES false RELATIVE ${FOLDER} ${FOLDER}/*)
list(REMOVE_ITEM names ${OUTPUT})
list(FILTER names EXCLUDE REGEX "^\\.")
list(SORT names)
set(GREENHOP_PAGE_FILES "")
file(SHA256 ${TEMPLATE} digests)  # the worker's own code is part of the version too
foreach(name ${names})
  file(SHA256 ${FOLDER}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  string(APPEND GREENHOP_PAGE_FILES "  ['${name}', '${digest}'],\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 GREENHOP_PAGE_VERSION)
# Rewritten only when it changes, so that an unchanged build keeps the browsers' copies.
configure_file(${TEMPLATE} ${FOLDER}/${OUTPUT} @ONLY)
