# cmake -DBUILD=<build dir> -DWORK=<dir> -DDPKG_DEB=<dpkg-deb> -DCPACK=<cpack> -DAPP_ID=<id> -P check_package.cmake
# Builds the Debian package and checks its name, maintainer and desktop files.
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

execute_process(COMMAND ${DPKG_DEB} --field ${debs} Package Version Maintainer OUTPUT_VARIABLE fields)
foreach(want "Package: yeartally" "Version: 1.0" "Maintainer: [^\n]+ <[^\n]+@[^\n]+>")
  if(NOT fields MATCHES "${want}")
    message(FATAL_ERROR "control fields lack \"${want}\":\n${fields}")
  endif()
endforeach()

execute_process(COMMAND ${DPKG_DEB} --contents ${debs} OUTPUT_VARIABLE contents)
foreach(path "./usr/share/applications/${APP_ID}.desktop"
             "./usr/share/icons/hicolor/32x32/apps/yeartally.png"
             "./usr/share/metainfo/${APP_ID}.metainfo.xml")
  string(FIND "${contents}" "${path}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${path}:\n${contents}")
  endif()
endforeach()
