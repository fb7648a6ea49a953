# Debian package of the program, made by `cpack` in the build tree. Reads the
# maker settings and release values of app/version.cmake, and the wrapping
# helper of app/resources.cmake; include it from there.
include_guard(GLOBAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${YT_EXECUTABLE})
set(CPACK_PACKAGE_VERSION ${YT_RELEASE_VERSION})
set(CPACK_PACKAGE_VENDOR "${YT_MAKER_NAME}")
set(CPACK_PACKAGE_CONTACT "${YT_MAKER_NAME} <${YT_MAKER_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${YT_SUMMARY}")
# The long description in lines that fit a terminal; cpack indents them.
_yt_wrap(_yt_deb_description "${YT_DESCRIPTION}" 72)
set(CPACK_PACKAGE_DESCRIPTION "${_yt_deb_description}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${YT_MAKER_NAME} <${YT_MAKER_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${YT_HOMEPAGE}")
# The run-time libraries, read from the installed binary by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program uses when it is there and does well without: the font
# it draws with where "MS Sans Serif" is missing. (The accessibility module,
# loaded only when wanted, will add its libraries here.)
set(YT_DEB_RECOMMENDS fonts-liberation)
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS "${YT_DEB_RECOMMENDS}")

include(CPack)
