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
  # A library's references to what it defines itself are bound when it is
  # linked: calls between its exported functions go direct rather than
  # through the PLT, and its vtables and type information point at its own
  # (-Bsymbolic), instead of three look-ups through the whole process per
  # exported class at every load. Nothing in this project interposes a
  # library's symbols, and no program copies a library's data into itself
  # (a copy relocation, which -Bsymbolic would split in two); LinkGraphTest
  # checks that.
  target_compile_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU>:-fno-semantic-interposition>)
  set(script ${NYX_SELECTOR_CACHE_SCRIPT})
  if(L_EXPORTS)
    set(script ${L_EXPORTS})
  endif()
  target_link_options(${target} PRIVATE
    -Wl,-O1 -Wl,--as-needed -Wl,-Bsymbolic -Wl,--version-script=${script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  if(NYX_HAVE_PACK_RELATIVE_RELOCS)
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
endfunction()

# The dynamic linker looks every symbol up through the process's libraries
# in the order of the program's needed list, breadth first. The C++ runtime
# binds about 1,700 symbols to itself at every start, so a program that
# names the runtimes first spares each of those look-ups a pass through
# every platform library. The runtimes define nothing a platform library
# defines but identical copies of their own templates. Under a sanitizer
# its runtime must come first, so the order is left to the compiler there.
function(nyx_runtimes_first target)
  if(NYXTONE_SANITIZE STREQUAL "")
    target_link_options(${target} BEFORE PRIVATE
      "LINKER:--push-state,--no-as-needed" -lstdc++ -l:libm.so.6 -lgcc_s -l:libc.so.6
      "LINKER:--pop-state")
  endif()
endfunction()
