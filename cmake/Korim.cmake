# KORIM_SANITIZE: every target of the directory that includes this file (and below) is built and
# linked with AddressSanitizer and UndefinedBehaviorSanitizer.
if(KORIM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
endif()

# korim_subsystem(<target> SOURCES ... LINKS ...)
# One position-independent static library per subsystem; includes are given from the project root
# (#include "module/dialeto.h"), never whole folders.
function(korim_subsystem target)
  cmake_parse_arguments(K "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${target} STATIC ${K_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${K_LINKS})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PUBLIC QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
endfunction()

# korim_test(<target> SOURCES ... LINKS ... [DATABASE])
# A GoogleTest executable run by CTest; DATABASE tests need the private PostgreSQL cluster.
function(korim_test target)
  cmake_parse_arguments(K "DATABASE" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${target} ${K_SOURCES})
  target_link_libraries(${target} PRIVATE korim_testsupport ${K_LINKS})
  if(K_DATABASE)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES FIXTURES_REQUIRED pgcluster)
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
