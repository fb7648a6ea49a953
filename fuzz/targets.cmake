# The fuzz targets, one line each: the name (fuzz_<name>.cpp beside this
# file, its seeds in corpus/<name>/), the program's sources it needs, from
# the top of the tree, and LIBRARIES for what those sources link.
# Read by fuzz/CMakeLists.txt, which builds them, and by Fuzz.cmake, which
# runs each as a test.
yt_fuzz(dbus_message SOURCES platform/dbus/Wire.cpp)
yt_fuzz(portal_settings SOURCES platform/dbus/Wire.cpp platform/dbus/Connection.cpp platform/desktop/PortalSettings.cpp)
yt_fuzz(xsettings SOURCES platform/ui/x11/XSettingsList.cpp)
