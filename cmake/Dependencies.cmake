# Outside libraries, all from Debian packages (scripts/install-deps.sh installs them).
# The 64-bit-integer BLAS archive is linked statically and hidden so that its symbols cannot
# capture the calls of the 32-bit BLAS users (MUMPS, CoinUtils) in the same process.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenMP REQUIRED)

pkg_check_modules(OPENBLAS64 REQUIRED openblas64)
find_library(OPENBLAS64_STATIC libopenblas64.a
  PATHS /usr/lib/x86_64-linux-gnu/openblas64-pthread NO_DEFAULT_PATH REQUIRED)

add_library(ombrix_deps INTERFACE)
target_include_directories(ombrix_deps SYSTEM INTERFACE ${OPENBLAS64_INCLUDE_DIRS})
# The archive comes first on the link line so our own BLAS calls bind to it.
target_link_libraries(ombrix_deps INTERFACE
  ${OPENBLAS64_STATIC} gfortran Threads::Threads OpenMP::OpenMP_CXX m dl)
