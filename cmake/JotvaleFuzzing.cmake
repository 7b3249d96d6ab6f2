# JOTVALE_FUZZ=ON: every target of the project is built with AddressSanitizer, UndefinedBehavior-
# Sanitizer and libFuzzer's coverage counters, and the harnesses under fuzz/ are added. Only clang
# has libFuzzer, so any other compiler is refused here rather than failing at the first link.
if(NOT JOTVALE_FUZZ)
  return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR
    "JOTVALE_FUZZ=ON needs clang with libFuzzer, but the C++ compiler is ${CMAKE_CXX_COMPILER_ID}. "
    "Configure a separate build folder with it, e.g.\n"
    "  CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DJOTVALE_FUZZ=ON "
    "-DJOTVALE_BUILD_TESTS=OFF -DJOTVALE_BUILD_BENCHMARKS=OFF\n"
    "(Debian: apt install clang-14 libclang-rt-14-dev), or run ./scripts/fuzz.")
endif()

# The libraries get the instrumentation without libFuzzer's main(); only the harnesses link it.
# Any undefined behaviour stops the run, so libFuzzer keeps the input that caused it. clang 14
# cannot emit the function-type check for coroutines split across sections, so that one is off.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-sanitize=function
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
