# korim_convencoes: the warnings and Qt defines every target of the project builds with. Each target
# links it (korim_subsystem and korim_test do it for theirs); KORIM_WERROR (on in CI) makes every
# warning fail the build.
option(KORIM_WERROR "Treat the project's warnings as errors" OFF)

add_library(korim_convencoes INTERFACE)
target_compile_options(korim_convencoes INTERFACE
  -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wpedantic -Wimplicit-fallthrough
  $<$<BOOL:${KORIM_WERROR}>:-Werror>)
# Every text that reaches a QString says its encoding (QStringLiteral, u""_s, fromUtf8).
target_compile_definitions(korim_convencoes INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
