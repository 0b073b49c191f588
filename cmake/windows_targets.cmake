# The Windows programs: the watermark itself, its Windows-side tests, the
# end-to-end helpers and the benchmark's references.
foreach(objects IN LISTS program_objects)
  get_target_property(type ${objects} TYPE)
  if(type STREQUAL "OBJECT_LIBRARY")
    target_compile_options(${objects} PRIVATE ${no_exceptions})
  endif()
endforeach()

add_executable(Veltrani WIN32 app/main.cpp resources/app.rc)
target_compile_options(Veltrani PRIVATE ${no_exceptions})
target_compile_options(rt_library_errors PRIVATE ${no_exceptions})
target_link_libraries(Veltrani PRIVATE rt_library_errors ${program_objects} ${windows_libraries})
target_link_options(Veltrani PRIVATE ${windows_link_options})

# The tests need GoogleTest's sources; on Windows point WATERMARK_GTEST_DIR at a copy.
set(WATERMARK_GTEST_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
if(EXISTS ${WATERMARK_GTEST_DIR}/CMakeLists.txt)
  add_subdirectory(tests/win)
endif()
add_subdirectory(tests/e2e)
add_subdirectory(bench)

# A zip of the program with its READMEs and licence:
#   cmake --build --preset win32 --target package
install(TARGETS Veltrani RUNTIME DESTINATION .)
install(FILES README.md README.zh-CN.md LICENSE DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "Veltrani-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
