# One INTERFACE target carries the project's compile settings: warnings, -Werror on request,
# and the sanitizers. Every target of the project links it.
add_library(ondara_settings INTERFACE)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(ondara_settings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wconversion
    -Wformat=2 -Wimplicit-fallthrough)
  # Position-independent code without the calls through the symbol table that only a library
  # meant to have its functions replaced at load time needs.
  target_compile_options(ondara_settings INTERFACE -fno-semantic-interposition)
  if(ONDARA_WERROR)
    target_compile_options(ondara_settings INTERFACE -Werror)
  endif()
  if(ONDARA_SANITIZE)
    target_compile_options(ondara_settings INTERFACE
      -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(ondara_settings INTERFACE -fsanitize=address,undefined)
  endif()
endif()

# The fuzzers need the code they exercise instrumented for coverage, not only their own file.
if(ONDARA_FUZZ)
  target_compile_options(ondara_settings INTERFACE -fsanitize=fuzzer-no-link)
  target_link_options(ondara_settings INTERFACE -fsanitize=fuzzer-no-link)
endif()
