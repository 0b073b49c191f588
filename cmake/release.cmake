# The release: a zip of the program with its READMEs and licence, and
# SHA256SUMS for the zip and the program, all three in the program's folder
# so that `sha256sum -c SHA256SUMS` there checks both:
#   cmake --build --preset win32 --target package
# Two clean builds of a commit give the same bytes (cmake/package.cmake).
# The target builds nothing but the program, and packs it again every time:
# the zip's dates come from the commit, which may move without a rebuild.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(release_architecture i686)
else()
  set(release_architecture x86_64)
endif()
set(release_documents ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/README.zh-CN.md
                      ${CMAKE_SOURCE_DIR}/LICENSE)
find_package(Git QUIET)
find_package(Python3 COMPONENTS Interpreter QUIET)
if(NOT Python3_FOUND)
  message(STATUS "No Python 3: the release zip will carry the packing user's id")
endif()

add_custom_target(package
  COMMAND ${CMAKE_COMMAND}
          -D program=$<TARGET_FILE:Veltrani>
          -D zip_name=Veltrani-${PROJECT_VERSION}-${release_architecture}.zip
          "-D documents=${release_documents}"
          -D source_dir=${CMAKE_SOURCE_DIR}
          -D git=${GIT_EXECUTABLE}
          -D python=${Python3_EXECUTABLE}
          -P ${CMAKE_SOURCE_DIR}/cmake/package.cmake
  VERBATIM)
add_dependencies(package Veltrani)
