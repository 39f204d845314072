# Include roots per layer. A target's headers are reached as "NAME/Header.h"
# through a folder of the build that holds one link, NAME, to the target's
# source folder; that folder is the target's public include root. A target
# therefore sees its own layer and those it links, never a layer above it:
# "uikit/UIView.h" does not resolve in Foundation, "host/..." not in the add-on.
#
#   nyx_include_root(foundation foundation)                 # this folder as "foundation/"
#   nyx_include_root(host_headers host ${PROJECT_SOURCE_DIR}/host)
function(nyx_include_root target name)
  set(source ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGC GREATER 2)
    set(source ${ARGV2})
  endif()
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  file(MAKE_DIRECTORY ${root})
  file(REMOVE ${root}/${name})
  file(CREATE_LINK ${source} ${root}/${name} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
