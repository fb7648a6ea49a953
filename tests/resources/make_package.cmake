# cmake -DBUILD=<build dir> -DWORK=<dir> -DCPACK=<cpack> -DDEB=<path> [-DA11Y_DEB=<path>] [-DWAYLAND_DEB=<path>]
#       -P make_package.cmake
# Makes the Debian packages from the build tree: the program's at DEB and,
# where A11Y_DEB or WAYLAND_DEB is given, the accessibility or the Wayland
# module's there.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CPACK} -G DEB -B ${WORK} --config ${BUILD}/CPackConfig.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${out}\n${err}")
endif()
file(GLOB debs ${WORK}/*.deb)
set(count_wanted 1)
foreach(module_deb A11Y_DEB WAYLAND_DEB)
  if(${module_deb})
    math(EXPR count_wanted "${count_wanted} + 1")
  endif()
endforeach()
list(LENGTH debs count)
if(NOT count EQUAL count_wanted)
  message(FATAL_ERROR "expected ${count_wanted} packages in ${WORK}, found: ${debs}")
endif()

# take(NAME TO): the package NAME, copied to TO.
function(take name to)
  file(GLOB deb ${WORK}/${name}_*.deb)
  if(NOT deb)
    message(FATAL_ERROR "no package ${name} in ${WORK}, found: ${debs}")
  endif()
  get_filename_component(dir ${to} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${deb} ${to})
endfunction()
take(yeartally ${DEB})
if(A11Y_DEB)
  take(yeartally-accessibility ${A11Y_DEB})
endif()
if(WAYLAND_DEB)
  take(yeartally-wayland ${WAYLAND_DEB})
endif()
