# cmake -P cmake/package.cmake, from the package target (cmake/release.cmake):
# writes the zip of the program and its documents, then SHA256SUMS beside it.
#   program    the built program; the zip and SHA256SUMS go to its folder
#   zip_name   the zip's file name
#   documents  the files that go with the program
#   source_dir the checkout; its last commit dates the zip's entries
#   git        git, if there is one
#   python     Python 3, if there is one
#
# The zip's bytes follow from the files alone: the entries in name order,
# each dated to the commit (SOURCE_DATE_EPOCH when it is set, as
# distributions set it), whatever the clock, the time zone or the umask.
# Only the checkout's own history counts: a source archive unpacked inside
# some other repository must not take that one's date.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch $ENV{SOURCE_DATE_EPOCH})
elseif(git AND EXISTS ${source_dir}/.git)
  execute_process(COMMAND ${git} log -1 --format=%ct
                  WORKING_DIRECTORY ${source_dir}
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  # A source archive without git: a fixed date, the earliest a zip can hold.
  set(epoch 315532800)
  message(STATUS "No commit to date the release by: its entries are dated 1980-01-01")
endif()

get_filename_component(release_dir ${program} DIRECTORY)
set(zip ${release_dir}/${zip_name})
file(REMOVE ${zip} ${release_dir}/SHA256SUMS)
if(python)
  execute_process(COMMAND ${python} ${CMAKE_CURRENT_LIST_DIR}/write_zip.py ${zip} ${epoch}
                          ${program} ${documents}
                  RESULT_VARIABLE failed)
else()
  # libarchive dates an entry's every time from SOURCE_DATE_EPOCH, in local
  # time, hence the time zone; it also records the files' owner and group,
  # which without Python stay those of whoever packs.
  set(stage ${release_dir}/package-stage)
  file(REMOVE_RECURSE ${stage})
  file(COPY ${program} ${documents} DESTINATION ${stage}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  set(names "")
  foreach(file IN LISTS program documents)
    get_filename_component(name ${file} NAME)
    list(APPEND names ${name})
  endforeach()
  list(SORT names)
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  set(ENV{TZ} UTC0)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip -- ${names}
                  WORKING_DIRECTORY ${stage}
                  RESULT_VARIABLE failed)
  file(REMOVE_RECURSE ${stage})
endif()
if(failed)
  message(FATAL_ERROR "Could not write ${zip}")
endif()

# The format of sha256sum, which `sha256sum -c` reads back.
set(sums "")
foreach(file IN ITEMS ${zip} ${program})
  file(SHA256 ${file} hash)
  get_filename_component(name ${file} NAME)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${release_dir}/SHA256SUMS "${sums}")
message(STATUS "Release: ${zip}, SHA256SUMS")
