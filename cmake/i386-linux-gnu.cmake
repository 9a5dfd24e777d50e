# 32-bit x86 build from the same sources, with Debian's multiarch i386 libraries.
# Qt's moc, rcc and uic stay the shared host tools.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
# The kernel runs the 32-bit binaries itself; the emulator entry lets test discovery run them.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
