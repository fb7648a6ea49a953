# yt_form_text(<out_var> <symbol> <file>): compiles a form description into
# the program as FormText::<symbol>, regenerated when the file changes.
function(yt_form_text out_var symbol file)
  get_filename_component(abs "${file}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/FormText_${symbol}.cpp")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${abs} -DOUTPUT=${out} -DNAMESPACE=FormText
            -DSYMBOL=${symbol} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
    DEPENDS "${abs}" ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
    COMMENT "Embedding ${file}" VERBATIM)
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()
