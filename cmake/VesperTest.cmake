include(GoogleTest)

# vesper_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS label...] [PROPERTIES name value...])
# One GoogleTest executable, its cases registered with ctest. Give label "jvm" to a test binary whose cases
# start a JVM (or a program that does): scripts/sanitize.sh runs those without the leak checker. PROPERTIES are
# further ctest properties of every case (a fixture the cases require, their environment). A parameterised
# case's ctest name ends in its generated name (or index), not its printed value: ctest's timing record and
# -R filters end a name at its first space.
function(vesper_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    VESPER_BUILD_DIR="${CMAKE_BINARY_DIR}"
    VESPER_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VESPER_PACKAGE_DIR="${VESPER_PACKAGE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300 LABELS "${T_LABELS}" ${T_PROPERTIES})
endfunction()
