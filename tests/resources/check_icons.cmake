# cmake -DIDENTIFY=<identify> -DCOMPARE=<compare> [-DRSVG=<rsvg-convert>] -DDIR=<icons>
#       -DSIZES="16 24 ..." -DWORK=<dir> -P check_icons.cmake
# ImageMagick reads each PNG at its size with an alpha channel, and librsvg
# draws the SVG as the largest PNG is drawn: the one drawing, twice.
file(MAKE_DIRECTORY ${WORK})
separate_arguments(SIZES)
foreach(size IN LISTS SIZES)
  execute_process(COMMAND ${IDENTIFY} -format "%w %h %[channels]" ${DIR}/yeartally-${size}.png
                  RESULT_VARIABLE rc OUTPUT_VARIABLE got ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT got MATCHES "^${size} ${size} s?rgba")
    message(FATAL_ERROR "yeartally-${size}.png reads as \"${got}\" ${err}, not ${size} x ${size} RGBA")
  endif()
endforeach()

list(GET SIZES -1 largest)
if(NOT RSVG)
  message(STATUS "rsvg-convert not found: the SVG goes undrawn")
  return()
endif()
execute_process(COMMAND ${RSVG} -w ${largest} -h ${largest} -o ${WORK}/svg.png ${DIR}/yeartally.svg
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "rsvg-convert could not draw yeartally.svg: ${err}")
endif()
# Pixels that differ by more than a tenth: only where edges are shaded a
# little differently, a few in a thousand.
execute_process(COMMAND ${COMPARE} -metric AE -fuzz 10% ${DIR}/yeartally-${largest}.png ${WORK}/svg.png null:
                ERROR_VARIABLE differing RESULT_VARIABLE rc)
math(EXPR allowed "${largest} * ${largest} / 200")
if(NOT differing MATCHES "^[0-9]+$" OR differing GREATER allowed)
  message(FATAL_ERROR "the SVG drawn differs from yeartally-${largest}.png in ${differing} pixels (allowed ${allowed})")
endif()
message(STATUS "the SVG drawn differs from yeartally-${largest}.png in ${differing} of ${largest}x${largest} pixels")
