# The Debian package, made by `make package` (cpack in the build tree):
# the program (its resources are compiled in), the web strip's helper
# (lib/marvolt/marvolt-strip), marvolt-keys, the manual pages, the desktop
# entry, the icons, the metainfo, the copyright file and the changelog, as
# the install rules place them under /usr.  The library dependencies of the
# programs (the web engine's among them) come from dpkg-shlibdeps; the
# displays' font is looked up by name at run time, and the web engine runs
# the strip's page in a sandbox of bubblewrap and xdg-dbus-proxy, which it
# starts as programs: they are named here.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_NAME marvolt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Marvolt)
set(CPACK_PACKAGE_CONTACT "Marvolt <info@marvolt.sk>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.marvolt.sk/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator in Slovak koruna and euro")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Marvolt is a small desktop calculator drawn as an orange fuel pump with its\n"
    "attendant. It stays above all other windows and converts between koruna and\n"
    "euro at the fixed rate of 30.126 koruna per euro. A strip at the bottom shows\n"
    "a page of www.marvolt.sk.\n"
    "\n"
    "The package also holds marvolt-keys, which works the calculator from standard\n"
    "input without a window, for scripts.")
# The staged files are finished as Debian's packaging tools would: the
# programs stripped with Debian's options, the manual pages and the
# changelog compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStage.cmake)
set(CPACK_MARVOLT_STRIP ${CMAKE_STRIP})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, bubblewrap, xdg-dbus-proxy")

include(CPack)
