# cmake -DBUILD=<build dir> -DWORK=<dir> -DCPACK=<cpack> -DDEB=<path> -P make_package.cmake
# Makes the Debian package from the build tree and puts it at DEB.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CPACK} -G DEB -B ${WORK} --config ${BUILD}/CPackConfig.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${out}\n${err}")
endif()
file(GLOB debs ${WORK}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${WORK}, found: ${debs}")
endif()
get_filename_component(dir ${DEB} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(COPY_FILE ${debs} ${DEB})
