# yt_embed(<out_cpp_var> <resource_name> <file>)
#
# Sets <out_cpp_var> to a source, generated at build time, that holds the bytes
# of <file> and registers them with res::Find (platform/resources) under
# <resource_name>. The source regenerates whenever <file> changes. Compile it
# into the executable or an OBJECT library: in a static library nothing
# references it, so the linker would drop its registrar.
include_guard(GLOBAL)

function(yt_embed out_var name file)
  if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "yt_embed: resource name \"${name}\" must be a C identifier")
  endif()
  get_property(names GLOBAL PROPERTY YT_EMBEDDED_NAMES)
  if(name IN_LIST names)
    message(FATAL_ERROR "yt_embed: resource name \"${name}\" is embedded twice")
  endif()
  set_property(GLOBAL APPEND PROPERTY YT_EMBEDDED_NAMES ${name})

  get_filename_component(file "${file}" ABSOLUTE)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedFile.cmake)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${name}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DYT_INPUT=${file} -DYT_OUTPUT=${out} -DYT_NAME=${name} -P ${script}
    DEPENDS ${file} ${script}
    COMMENT "Embedding ${name}"
    VERBATIM)
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()
