# The project's own code is built with a wide set of warnings; third-party
# headers come in as system includes and stay out of it. Warnings become
# errors only when NYXTONE_WERROR is on: the presets (and so ./nyx and CI)
# turn it on, while a plain configure by a packager or by hand builds with
# whatever compiler it meets, whose new warnings must not stop the build.
option(NYXTONE_WERROR "Treat warnings in the project's own code as errors" OFF)

function(nyx_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wconversion -Wno-sign-conversion
    -Wimplicit-fallthrough)
  if(NYXTONE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
