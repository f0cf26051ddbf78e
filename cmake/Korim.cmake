# KORIM_SANITIZE: every target of the directory that includes this file (and below) is built and
# linked with AddressSanitizer and UndefinedBehaviorSanitizer.
if(KORIM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Convencoes.cmake)

# korim_subsystem(<target> SOURCES ... LINKS ...)
# One position-independent static library per subsystem; includes are given from the project root
# (#include "module/dialeto.h"), never whole folders.
function(korim_subsystem target)
  cmake_parse_arguments(K "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${target} STATIC ${K_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  # Public: whatever builds on a subsystem builds by the same conventions.
  target_link_libraries(${target} PUBLIC korim_convencoes ${K_LINKS})
endfunction()

# korim_test(<target> SOURCES ... LINKS ... [DATABASE] [NUCLEO] [RUN_SERIAL] [RESOURCE_LOCK <name>])
# A GoogleTest executable run by CTest; DATABASE tests need the private PostgreSQL cluster. NUCLEO
# tests run without any window system (a core application, no widget library). CTest
# runs tests side by side: RUN_SERIAL keeps every other test away from this one's cases (heavy
# loads), RESOURCE_LOCK keeps away only the tests that name the same thing.
function(korim_test target)
  cmake_parse_arguments(K "DATABASE;NUCLEO;RUN_SERIAL" "RESOURCE_LOCK" "SOURCES;LINKS" ${ARGN})
  add_executable(${target} ${K_SOURCES})
  if(K_NUCLEO)
    target_link_libraries(${target} PRIVATE korim_convencoes korim_testsupport_nucleo ${K_LINKS})
  else()
    target_link_libraries(${target} PRIVATE korim_convencoes korim_testsupport ${K_LINKS})
  endif()
  set(propriedades)
  if(K_DATABASE)
    list(APPEND propriedades FIXTURES_REQUIRED pgcluster)
  endif()
  if(K_RUN_SERIAL)
    list(APPEND propriedades RUN_SERIAL TRUE)
  endif()
  if(K_RESOURCE_LOCK)
    list(APPEND propriedades RESOURCE_LOCK ${K_RESOURCE_LOCK})
  endif()
  if(propriedades)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${propriedades})
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
