# The tests' temporary folder: emptied before the suite (MODE=empty) and checked after it
# (MODE=check), so a test that leaves files behind fails the run instead of filling the disk.
#   cmake -DFOLDER=path -DMODE=empty|check -P temporary_folder.cmake
if(MODE STREQUAL "empty")
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${FOLDER}")
  return()
endif()
file(GLOB left RELATIVE "${FOLDER}" "${FOLDER}/*" "${FOLDER}/.*")
if(left)
  list(JOIN left "\n  " listed)
  message(FATAL_ERROR "tests left these in ${FOLDER}:\n  ${listed}")
endif()
