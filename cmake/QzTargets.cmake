# One helper per kind of target. Each sets the language level, warnings, visibility and the strict Qt
# string definitions once, so a new library, program, test or fuzz target is a single call.

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(QZ_QT_DEFINITIONS
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER
  QT_NO_CAST_FROM_BYTEARRAY QT_NO_FOREACH QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_DISABLE_DEPRECATED_UP_TO=0x060400)

function(qz_apply_common target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_definitions(${target} PRIVATE ${QZ_QT_DEFINITIONS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual
                           -Wno-missing-field-initializers)
  endif()
  if(QZ_FUZZ)
    # Coverage instrumentation for every library a fuzz target links.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  elseif(QZ_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Refuses arguments a helper does not know, so a misspelt keyword fails at configuration instead of
# being taken as a source file or a link.
macro(_qz_refuse_unknown_arguments helper name)
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${helper}(${name}): unknown arguments: ${ARG_UNPARSED_ARGUMENTS}")
  endif()
endmacro()

# Files the layer check walks from; see QzLayering.cmake.
function(_qz_set_layer helper name layer)
  if(NOT layer)
    message(FATAL_ERROR "${helper}(${name}): LAYER is required (one of ${QZ_LAYERS})")
  endif()
  if(NOT layer IN_LIST QZ_LAYERS)
    message(FATAL_ERROR "${helper}(${name}): unknown LAYER ${layer} (one of ${QZ_LAYERS})")
  endif()
  set_target_properties(${name} PROPERTIES QZ_LAYER "${layer}")
  set_property(GLOBAL APPEND PROPERTY QZ_LAYERED_TARGETS ${name})
endfunction()

# qz_add_library(<name> LAYER platform|engine|app|plugin|test [SHARED] SOURCES ...
#                [PUBLIC_LINK ...] [PRIVATE_LINK ...])
# A library named after its directory (platform/core -> platform_core), static unless SHARED.
# A target links only its own layer and those below it; see QzLayering.cmake.
function(qz_add_library name)
  cmake_parse_arguments(ARG "SHARED" "LAYER" "SOURCES;PUBLIC_LINK;PRIVATE_LINK" ${ARGN})
  _qz_refuse_unknown_arguments(qz_add_library ${name})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  qz_apply_common(${name})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINK} PRIVATE ${ARG_PRIVATE_LINK})
  _qz_set_layer(qz_add_library ${name} "${ARG_LAYER}")
endfunction()

# qz_add_executable(<name> [LAYER app|plugin|test] [NO_INSTALL] SOURCES ... [LINK ...])
# A program of the application layer unless told otherwise, installed unless NO_INSTALL
# (benchmarks, corpus makers).
function(qz_add_executable name)
  cmake_parse_arguments(ARG "NO_INSTALL" "LAYER" "SOURCES;LINK" ${ARGN})
  _qz_refuse_unknown_arguments(qz_add_executable ${name})
  if(NOT ARG_LAYER)
    set(ARG_LAYER app)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  qz_apply_common(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  _qz_set_layer(qz_add_executable ${name} "${ARG_LAYER}")
  if(NOT ARG_NO_INSTALL)
    install(TARGETS ${name} RUNTIME DESTINATION bin)
  endif()
endfunction()

# qz_add_test(<name> SOURCES ... [LINK ...] [WIDGETS] [TIMEOUT seconds] [EXECUTOR command ...])
# EXECUTOR runs the test executable through a command, for listing and for every case (for example
# "dbus-run-session --" for tests that need a private session bus).
# One GoogleTest executable per library. The shared test main gives each test process an English
# locale, the offscreen platform and a fresh temporary HOME and XDG folders. Each test case runs as
# its own CTest test.
function(qz_add_test name)
  cmake_parse_arguments(ARG "WIDGETS" "TIMEOUT" "SOURCES;LINK;EXECUTOR" ${ARGN})
  _qz_refuse_unknown_arguments(qz_add_test ${name})
  if(NOT QZ_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  qz_apply_common(${name})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE qz_testmain_widgets)
  else()
    target_link_libraries(${name} PRIVATE qz_testmain_gui)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
  _qz_set_layer(qz_add_test ${name} test)
  target_compile_definitions(${name} PRIVATE
    QZ_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    QZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QZ_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(ARG_EXECUTOR)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${ARG_EXECUTOR}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# qz_add_fuzzer(<name> SOURCES ... [LINK ...] [CORPUS dir])
# With QZ_FUZZ (clang) the target is a libFuzzer binary with ASan and UBSan. Otherwise it is built
# with a small driver that feeds every file of the corpus folder once, and runs as a test, so the
# fuzz entry point keeps compiling and the corpus keeps passing.
function(qz_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LINK" ${ARGN})
  _qz_refuse_unknown_arguments(qz_add_fuzzer ${name})
  add_executable(${name} ${ARG_SOURCES})
  qz_apply_common(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  _qz_set_layer(qz_add_fuzzer ${name} test)
  if(QZ_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/FuzzCorpusDriver.cpp)
    if(QZ_BUILD_TESTS AND ARG_CORPUS)
      add_test(NAME ${name}.corpus COMMAND ${name} ${ARG_CORPUS})
      set_tests_properties(${name}.corpus PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
  endif()
endfunction()
