# cmake -DYT_INPUT=<file> -DYT_OUTPUT=<cpp> -DYT_NAME=<name> -P EmbedFile.cmake
# Writes a C++ source holding the bytes of <file>, registered as <name>.
foreach(var YT_INPUT YT_OUTPUT YT_NAME)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "EmbedFile.cmake: ${var} is not set")
  endif()
endforeach()

file(READ "${YT_INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
if(size EQUAL 0)
  set(bytes "0")  # a C++ array cannot be empty; the span below still has size 0
endif()

file(WRITE "${YT_OUTPUT}.tmp" "\
// Generated from ${YT_INPUT} by EmbedFile.cmake: do not edit.
#include \"Resources.h\"

namespace {

const unsigned char kBytes[] = {
    ${bytes}
};

const res::Registrar kRegistrar(\"${YT_NAME}\", std::span<const unsigned char>(kBytes, ${size}));

}  // namespace
")
file(RENAME "${YT_OUTPUT}.tmp" "${YT_OUTPUT}")
