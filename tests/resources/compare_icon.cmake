# cmake -DCONVERT=<convert> -DICO=<ico> -DPNG=<png> -DWORK=<dir> -P compare_icon.cmake
# Fails unless ImageMagick reads the same RGBA pixels from the .ico and the PNG.
file(MAKE_DIRECTORY ${WORK})
foreach(kind ICO PNG)
  execute_process(COMMAND ${CONVERT} ${${kind}} -depth 8 rgba:${WORK}/${kind}.rgba
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "convert could not read ${${kind}}: ${err}")
  endif()
  file(SIZE ${WORK}/${kind}.rgba size)
  if(NOT size EQUAL 4096)  # 32 x 32 x 4
    message(FATAL_ERROR "${${kind}} gave ${size} bytes of RGBA, not 32 x 32 pixels")
  endif()
  file(SHA256 ${WORK}/${kind}.rgba ${kind}_hash)
endforeach()
if(NOT ICO_hash STREQUAL PNG_hash)
  message(FATAL_ERROR "the PNG's pixels differ from the icon's")
endif()
