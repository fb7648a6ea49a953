# Debian packages of the program, made by `cpack` in the build tree: one per
# install component. `yeartally` is the program and its desktop files;
# `yeartally-accessibility`, where the module is built, is the module the
# program loads for a screen reader, with the libraries it needs, and
# `yeartally-wayland` likewise the module it runs on under a Wayland
# compositor. Reads the
# maker settings and release values of app/version.cmake, and the wrapping
# helper of app/resources.cmake; include it after everything that installs.
include_guard(GLOBAL)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_NAME ${YT_EXECUTABLE})
set(CPACK_PACKAGE_VERSION ${YT_RELEASE_VERSION})
set(CPACK_PACKAGE_VENDOR "${YT_MAKER_NAME}")
set(CPACK_PACKAGE_CONTACT "${YT_MAKER_NAME} <${YT_MAKER_EMAIL}>")
# Each package's description names its own summary on its first line: an
# empty common summary keeps cpack from putting the program's before it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${YT_MAKER_NAME} <${YT_MAKER_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${YT_HOMEPAGE}")
# The run-time libraries, read from each package's own ELF files by
# dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The long descriptions in lines that fit a terminal; cpack indents them.
_yt_wrap(_yt_deb_description "${YT_DESCRIPTION}" 72)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME ${YT_EXECUTABLE})
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "${YT_SUMMARY}\n${_yt_deb_description}")
# What the program uses when it is there and does well without: the font it
# draws with where "MS Sans Serif" is missing, and the two modules.
set(_yt_recommends fonts-liberation)
set(CPACK_COMPONENTS_ALL program)

if(TARGET yeartally_a11y)
  list(APPEND CPACK_COMPONENTS_ALL accessibility)
  list(APPEND _yt_recommends ${YT_A11Y_PACKAGE})
  set(CPACK_DEBIAN_ACCESSIBILITY_PACKAGE_NAME ${YT_A11Y_PACKAGE})
  # The module is the program's own plugin: only this very release loads it.
  set(CPACK_DEBIAN_ACCESSIBILITY_PACKAGE_DEPENDS "${YT_EXECUTABLE} (= ${YT_RELEASE_VERSION})")
  _yt_wrap(_yt_a11y_description
    "The module ${YT_APP_NAME} loads when a screen reader such as Orca is running, so that it reads both windows and presses their buttons over AT-SPI. Without a screen reader the module is not loaded, and ${YT_APP_NAME} runs without it."
    72)
  set(CPACK_DEBIAN_ACCESSIBILITY_DESCRIPTION "screen reader support for ${YT_APP_NAME}\n${_yt_a11y_description}")
endif()
if(TARGET yeartally_wayland)
  # Without it the program runs on X11 alone, through Xwayland where a
  # Wayland desktop has it; with it, natively.
  set(YT_WAYLAND_PACKAGE ${YT_EXECUTABLE}-wayland)
  list(APPEND CPACK_COMPONENTS_ALL wayland)
  list(APPEND _yt_recommends ${YT_WAYLAND_PACKAGE})
  install(FILES ${YT_COPYRIGHT_FILE} ${YT_CHANGELOG_FILE}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${YT_WAYLAND_PACKAGE} COMPONENT wayland)
  set(CPACK_DEBIAN_WAYLAND_PACKAGE_NAME ${YT_WAYLAND_PACKAGE})
  # Built with this very program's class library: only this release loads it.
  set(CPACK_DEBIAN_WAYLAND_PACKAGE_DEPENDS "${YT_EXECUTABLE} (= ${YT_RELEASE_VERSION})")
  _yt_wrap(_yt_wayland_description
    "The module ${YT_APP_NAME} loads when it starts under a Wayland compositor, so that its windows are drawn natively, with title bars of its own where the compositor draws none. Without it ${YT_APP_NAME} runs on X11, through Xwayland on a Wayland desktop, and no Wayland library is installed for it."
    72)
  set(CPACK_DEBIAN_WAYLAND_DESCRIPTION "native Wayland support for ${YT_APP_NAME}\n${_yt_wayland_description}")
endif()
string(REPLACE ";" ", " CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "${_yt_recommends}")

include(CPack)
