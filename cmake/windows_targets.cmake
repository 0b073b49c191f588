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

include(cmake/release.cmake)
