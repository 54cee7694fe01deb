# Optional instrumented builds (scripts/sanitize.sh uses both):
#   VESPER_SANITIZE=ON        AddressSanitizer and UndefinedBehaviorSanitizer on every target; any
#                             undefined behaviour stops the program, so a test that meets one fails.
#   VESPER_FUZZ_INSTRUMENT=ON coverage instrumentation for libFuzzer on every target (clang only), so that
#                             the harnesses in tests/fuzz see the parsers' branches, not only their own.
option(VESPER_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
#   VESPER_SANITIZE_THREAD=ON ThreadSanitizer on every target (scripts/sanitize.sh thread); not together
#                             with VESPER_SANITIZE.
option(VESPER_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)
option(VESPER_FUZZ_INSTRUMENT "Instrument every target for libFuzzer coverage (clang)" OFF)

if(VESPER_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VESPER_SANITIZE_THREAD)
  if(VESPER_SANITIZE)
    message(FATAL_ERROR "VESPER_SANITIZE_THREAD and VESPER_SANITIZE cannot be combined")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(VESPER_FUZZ_INSTRUMENT)
  add_compile_options(-fsanitize=fuzzer-no-link)
  # clang 14 cannot assemble the prologue data of the function-type check next to coverage counters
  # ("Cannot represent a difference across sections"); that one check goes, the others stay.
  if(VESPER_SANITIZE)
    add_compile_options(-fno-sanitize=function)
  endif()
endif()
