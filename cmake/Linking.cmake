# Link-time choices that make the simulated apps cheaper to start. Every
# shared library the dynamic linker maps at launch costs one symbol look-up,
# through every library already in the process, for each symbol it exports
# or imports by name. See docs/startup.md for what each choice saves.
include(CheckLinkerFlag)

# Relative relocations packed into a bitmap (DT_RELR) instead of 24 bytes
# each: smaller files, fewer pages touched while relocating.
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" NYX_HAVE_PACK_RELATIVE_RELOCS)

# NYX_SEL keeps each selector in a static variable of an inline lambda. Such
# variables have vague linkage and are exported as unique symbols, each bound
# at load time by a search through the whole process. The selector a cache
# holds is the same interned object in every library, so each library keeps
# its own caches, bound at link time.
set(NYX_SELECTOR_CACHE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/SelectorCaches.map)

# Applies the project's link choices to a shared library of the platform or
# of the add-on. EXPORTS names a version script listing the library's whole
# dynamic interface; without it, everything but the selector caches stays
# exported.
function(nyx_link_choices target)
  cmake_parse_arguments(L "" "EXPORTS" "" ${ARGN})
  # Calls between a library's own exported functions go direct rather than
  # through the PLT: nothing in this project interposes them.
  target_compile_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU>:-fno-semantic-interposition>)
  set(script ${NYX_SELECTOR_CACHE_SCRIPT})
  if(L_EXPORTS)
    set(script ${L_EXPORTS})
  endif()
  target_link_options(${target} PRIVATE
    -Wl,-O1 -Wl,--as-needed -Wl,-Bsymbolic-functions -Wl,--version-script=${script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  if(NYX_HAVE_PACK_RELATIVE_RELOCS)
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
endfunction()
