# Makes the website folder from the generated packs: one zip per pack in packs/, the catalogue
# packs/index.json with each zip's exact size and SHA-256 (written by mwtool), and the update
# feed downloads/desktop.json. Run with cmake -P and:
#   -DMWTOOL=path  -DPACKS=generated packs folder  -DSITE=site folder  -DBUILD=build number
file(REMOVE_RECURSE "${SITE}/packs")
file(MAKE_DIRECTORY "${SITE}/packs" "${SITE}/downloads")
file(GLOB pack_folders LIST_DIRECTORIES true "${PACKS}/*")
foreach(folder ${pack_folders})
  if(IS_DIRECTORY "${folder}" AND EXISTS "${folder}/pack.json")
    get_filename_component(slug "${folder}" NAME)
    execute_process(COMMAND "${MWTOOL}" zip-pack "${folder}" "${SITE}/packs/${slug}.zip"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "zipping ${slug} failed")
    endif()
  endif()
endforeach()
execute_process(COMMAND "${MWTOOL}" catalogue "${SITE}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "writing the catalogue failed")
endif()
# The Windows build this site offers (raise it when publishing one): the program offers an
# update when its own build is lower.
file(WRITE "${SITE}/downloads/desktop.json"
  "{\n \"windows\": {\n  \"build\": ${BUILD},\n  \"url\": \"https://mindwick.app/download\"\n }\n}\n")
