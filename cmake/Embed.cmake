# yt_embed(<out_cpp_var> <name> <file> [<name> <file> ...])
#
# Sets <out_cpp_var> to one source, generated at build time, that holds the
# bytes of each <file> and a table of their names, registered as a whole with
# res::Find (platform/resources). The names sit in the table, apart from the
# bytes: a look-up reads the table and then the bytes it finds, no others.
# The source regenerates whenever a file changes. Compile it into the
# executable or an OBJECT library: in a static library nothing references
# it, so the linker would drop its registrar.
include_guard(GLOBAL)

function(yt_embed out_var)
  set(pairs ${ARGN})
  list(LENGTH pairs n)
  math(EXPR odd "${n} % 2")
  if(n EQUAL 0 OR odd)
    message(FATAL_ERROR "yt_embed: give a name and a file for each resource")
  endif()
  get_property(names GLOBAL PROPERTY YT_EMBEDDED_NAMES)
  set(embed_names "")
  set(embed_files "")
  while(pairs)
    list(POP_FRONT pairs name file)
    # Held in the table as a char[32], terminator included.
    if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$" OR name MATCHES "^.................................")
      message(FATAL_ERROR "yt_embed: resource name \"${name}\" must be a C identifier of at most 31 characters")
    endif()
    if(name IN_LIST names)
      message(FATAL_ERROR "yt_embed: resource name \"${name}\" is embedded twice")
    endif()
    list(APPEND names ${name})
    get_filename_component(file "${file}" ABSOLUTE)
    list(APPEND embed_names ${name})
    list(APPEND embed_files ${file})
  endwhile()
  set_property(GLOBAL PROPERTY YT_EMBEDDED_NAMES ${names})

  list(GET embed_names 0 first)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedFile.cmake)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/table-${first}.cpp)
  string(REPLACE ";" "," names_arg "${embed_names}")
  string(REPLACE ";" "|" files_arg "${embed_files}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DYT_NAMES=${names_arg} -DYT_INPUTS=${files_arg} -DYT_OUTPUT=${out} -P ${script}
    DEPENDS ${embed_files} ${script}
    COMMENT "Embedding ${embed_names}"
    VERBATIM)
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()
