# Debian's hardening flags for everything this build compiles and links:
# the stack protector, fortified C library calls, format checks, and
# relocations made read-only and bound at start (relro, bindnow).  PIE is
# the compiler's own default on Debian.  dpkg-buildflags knows the flags of
# this release and architecture; the optimisation stays the build type's,
# and a Debug build gets them as Debian's noopt builds do, without fortify,
# which needs optimisation.

find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
set(HARDENING_BASE "-g -O2")
set(HARDENING_NOOPT)
if(CMAKE_BUILD_TYPE STREQUAL Debug)
  set(HARDENING_BASE "-g -O0")
  set(HARDENING_NOOPT DEB_BUILD_OPTIONS=noopt)
endif()
set(HARDENING_QUERY env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
    ${HARDENING_NOOPT} "DEB_CFLAGS_MAINT_STRIP=${HARDENING_BASE}"
    "DEB_CXXFLAGS_MAINT_STRIP=${HARDENING_BASE}")

foreach(area CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${HARDENING_QUERY} ${DPKG_BUILDFLAGS} --get ${area}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  message(STATUS "Hardening ${area}: ${flags}")
  separate_arguments(HARDENING_${area} UNIX_COMMAND "${flags}")
endforeach()

add_compile_options(${HARDENING_CPPFLAGS} "$<$<COMPILE_LANGUAGE:C>:${HARDENING_CFLAGS}>"
                    "$<$<COMPILE_LANGUAGE:CXX>:${HARDENING_CXXFLAGS}>")
add_link_options(${HARDENING_LDFLAGS})
