# Common compile settings for every target of our own: strict warnings that
# fail the build, and the sanitizers when the sanitizer preset asks for them.
function(kaven_compile_options target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wnull-dereference -Wdouble-promotion -Wformat=2 -Werror)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
    QT_NO_KEYWORDS QT_STRICT_ITERATORS)
  if(KAVEN_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/KavenIncludeRoot.cmake)

# kaven_library(NAME SOURCES ... [DEPS ...] [PART [HEADERS ...]]): one library,
# its own headers (and only those) on the include path of everything that
# links it; PART where it shares its folder (see KavenIncludeRoot.cmake).
function(kaven_library name)
  cmake_parse_arguments(ARG "PART" "" "SOURCES;DEPS;HEADERS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_PART)
    kaven_include_root(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} PART HEADERS ${ARG_HEADERS})
  else()
    kaven_include_root(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  kaven_compile_options(${name})
endfunction()

function(kaven_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  kaven_compile_options(${name})
endfunction()

# kaven_test(NAME SOURCES ... DEPS ...): one GoogleTest binary, registered test
# by test, run with a private runtime folder and without a display.
function(kaven_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  kaven_compile_options(${name})
  # The test discovery splits a list given as one property value, so a second
  # variable (ENV NAME=VALUE, at most one) goes in as a modification of its own.
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  list(LENGTH ARG_ENV variables)
  if(variables GREATER 1)
    message(FATAL_ERROR "kaven_test ${name}: at most one ENV variable")
  elseif(variables EQUAL 1)
    string(REGEX REPLACE "^([^=]+)=(.*)$" "\\1=set:\\2" modification "${ARG_ENV}")
    list(APPEND properties ENVIRONMENT_MODIFICATION "${modification}")
  endif()
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    # Under Wine each program runs whole, as one test: discovery would start
    # every program through Wine at build time and once per test case.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ${properties})
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()
