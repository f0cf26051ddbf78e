# korim_convencoes: the warnings, Qt defines and hardening every target of the project builds with.
# Each target links it (korim_subsystem and korim_test do it for theirs); KORIM_WERROR (on in CI)
# makes every warning fail the build.
option(KORIM_WERROR "Treat the project's warnings as errors" OFF)

add_library(korim_convencoes INTERFACE)
target_compile_options(korim_convencoes INTERFACE
  -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wpedantic -Wimplicit-fallthrough
  $<$<BOOL:${KORIM_WERROR}>:-Werror>)
# Every text that reaches a QString says its encoding (QStringLiteral, u""_s, fromUtf8).
target_compile_definitions(korim_convencoes INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)

# Hardening of the release build (the package's), as Debian builds its own packages: stack protector
# and stack clash protection, control-flow protection where the processor has it, glibc's fortified
# calls, relocations read-only once resolved at start, position-independent executables (the objects
# are position independent already). Sanitized builds keep their interceptors, which do the checking,
# and no fortified calls; a compiler that defines _FORTIFY_SOURCE itself has it undefined first, so
# that no redefinition warning fails the build.
include(CheckCXXCompilerFlag)
set(korim_endurecimento -fstack-protector-strong)
foreach(korim_opcao -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "KORIM_TEM${korim_opcao}" korim_variavel)
  check_cxx_compiler_flag(${korim_opcao} ${korim_variavel})
  if(${korim_variavel})
    list(APPEND korim_endurecimento ${korim_opcao})
  endif()
endforeach()
get_directory_property(korim_opcoes_pasta COMPILE_OPTIONS)
if(NOT "${korim_opcoes_pasta};${CMAKE_CXX_FLAGS}" MATCHES "-fsanitize=")
  list(APPEND korim_endurecimento -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
endif()
set(korim_release $<CONFIG:Release>)
target_compile_options(korim_convencoes INTERFACE "$<${korim_release}:${korim_endurecimento}>")
target_link_options(korim_convencoes INTERFACE
  "$<${korim_release}:LINKER:-z,relro;LINKER:-z,now>"
  "$<$<AND:${korim_release},$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>>:-pie>")
