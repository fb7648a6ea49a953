# Debian package of the program, made by `cpack` in the build tree. Reads the
# maker settings and release values of app/version.cmake; include it from the
# top-level directory, after them.
include_guard(GLOBAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${YT_EXECUTABLE})
set(CPACK_PACKAGE_VERSION ${YT_RELEASE_VERSION})
set(CPACK_PACKAGE_VENDOR "${YT_MAKER_NAME}")
set(CPACK_PACKAGE_CONTACT "${YT_MAKER_NAME} <${YT_MAKER_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${YT_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${YT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${YT_MAKER_NAME} <${YT_MAKER_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries, read from the installed binary by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
