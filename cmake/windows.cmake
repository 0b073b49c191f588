# Windows build settings, for the program, its tests and the end-to-end helpers.
enable_language(RC)

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                        _WIN32_WINNT=0x0601 WINVER=0x0601)

# imm32 is imported, not bound by name: every Windows since 7 has it, and
# user32 loads it into every process that makes a window (Wine does too), so
# importing it adds nothing to the start-up.
set(windows_libraries shell32 imm32 gdi32 user32 kernel32)
# One self-contained file, without runtime DLLs of the compiler, with ASLR
# and DEP on; no exceptions, since none may cross a window procedure.
#
# The same sources link to the same bytes wherever and whenever they are
# built: the link time stamp in the PE header is a hash of the image (MSVC)
# or 0 (GNU ld), and the checkout's path never reaches the program.
if(MSVC)
  set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
  set(no_exceptions /EHs-c- /D_HAS_EXCEPTIONS=0)
  set(windows_link_options /DYNAMICBASE /NXCOMPAT /Brepro)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    list(APPEND windows_link_options /HIGHENTROPYVA)
  endif()
else()
  # One GUI thread initialises every static, so the guards of thread-safe
  # statics, and the thread library behind them, are not needed.
  set(no_exceptions -fno-exceptions -fno-asynchronous-unwind-tables -fno-threadsafe-statics)
  set(windows_link_options -static -Wl,--dynamicbase -Wl,--nxcompat -Wl,--no-insert-timestamp
      $<$<NOT:$<CONFIG:Debug>>:-s -Wl,--gc-sections>)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-ffunction-sections>
                      $<$<NOT:$<CONFIG:Debug>>:-fdata-sections>)
  # __FILE__ and debug information name the sources relative to the checkout
  # (a Debug build keeps full paths, for the debugger).
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=>
                      $<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${CMAKE_BINARY_DIR}/=build/>)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    list(APPEND windows_link_options -Wl,--high-entropy-va)
  endif()
endif()
