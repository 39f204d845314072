# NYXTONE_SANITIZE=address builds everything with AddressSanitizer (which
# includes LeakSanitizer) and UndefinedBehaviorSanitizer; =thread builds with
# ThreadSanitizer. Applied globally so that every library and test agrees.
if(NYXTONE_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(NYXTONE_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT NYXTONE_SANITIZE STREQUAL "")
  message(FATAL_ERROR "NYXTONE_SANITIZE must be empty, address or thread")
endif()
