# runtime_layer(NAME RULES files... WINDOWS files... USES layers...)
#
# One folder of the form runtime as a library of its own. Its pure rules
# build everywhere; the rest only for Windows. It sees the headers of its own
# folder and those of the layers it uses, each through a folder of its own
# under the build tree, and no others: an include that reaches up a layer,
# or across to one it does not use, fails to compile.
function(runtime_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "RULES;WINDOWS;USES")
  set(sources ${layer_RULES})
  if(WIN32)
    list(APPEND sources ${layer_WINDOWS})
  endif()
  list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/${name}/)
  set(target rt_${name})
  if(sources)
    add_library(${target} OBJECT ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()

  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  if(NOT IS_SYMLINK ${root}/runtime/${name})
    file(MAKE_DIRECTORY ${root}/runtime)
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${name} ${root}/runtime/${name}
         RESULT failed SYMBOLIC)
    if(failed)
      # Without symbolic links (Windows without developer mode) every layer
      # sees every header; the builds that have them still guard the layers.
      set(root ${CMAKE_SOURCE_DIR})
    endif()
  endif()
  target_include_directories(${target} ${scope} ${root})
  list(TRANSFORM layer_USES PREPEND rt_)
  target_link_libraries(${target} ${scope} ${layer_USES})
  set_property(GLOBAL APPEND PROPERTY runtime_layers ${target})
endfunction()
