# Outside libraries, all from Debian packages (scripts/install-deps.sh installs them).
# The 64-bit-integer BLAS archives (OpenBLAS for blasoption 1, BLIS for blasoption 3) are linked
# statically and hidden so that their symbols (dgemm_, cblas_dgemm, ...) cannot capture the calls
# of the 32-bit BLAS users (MUMPS, CoinUtils) in the same process.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenMP REQUIRED)

# The OpenMP build of OpenBLAS ILP64: it starts no threads of its own (the pthread build starts a
# pool of spinning workers when the library is loaded) and runs its parallel kernels on the
# OpenMP runtime, with as many threads as the calling thread's OpenMP count.
find_path(OPENBLAS64_OPENMP_INCLUDE_DIR cblas.h
  PATHS /usr/include/x86_64-linux-gnu/openblas64-openmp NO_DEFAULT_PATH REQUIRED)
find_library(OPENBLAS64_OPENMP_STATIC libopenblas64.a
  PATHS /usr/lib/x86_64-linux-gnu/openblas64-openmp NO_DEFAULT_PATH REQUIRED)

# BLIS with 64-bit integers: header blis64.h (not blis.h, which is the 32-bit build).
find_path(BLIS64_INCLUDE_DIR blis64.h
  PATHS /usr/include/x86_64-linux-gnu/blis64-openmp NO_DEFAULT_PATH REQUIRED)
find_library(BLIS64_STATIC libblis64.a
  PATHS /usr/lib/x86_64-linux-gnu/blis64-openmp NO_DEFAULT_PATH REQUIRED)

# MUMPS, sequential build (no MPI); there is no unversioned .so with the lean install.
find_path(MUMPS_INCLUDE_DIR dmumps_c.h REQUIRED)
find_library(DMUMPS_SEQ_LIBRARY NAMES dmumps_seq libdmumps_seq-5.5.so REQUIRED)
add_library(mumps_seq INTERFACE)
target_include_directories(mumps_seq SYSTEM INTERFACE ${MUMPS_INCLUDE_DIR})
target_link_libraries(mumps_seq INTERFACE ${DMUMPS_SEQ_LIBRARY})

# COIN-OR Clp with CoinUtils: the LP engine, reached only through src/activeset/clp_adapter.cpp.
# Its pkg-config line carries the 32-bit -llapack -lblas, so it must follow the archives below.
pkg_check_modules(COIN_CLP REQUIRED IMPORTED_TARGET clp)

# COIN-OR Cgl with Osi: the clique, MIR and zero-half cut generators, reached only through
# src/cuts (the cut-generator bridge and its Osi view). Its pkg-config line also carries the
# 32-bit -llapack -lblas, so it too must follow the archives below.
pkg_check_modules(COIN_CGL REQUIRED IMPORTED_TARGET cgl osi)

# cJSON for the JSON solve summary (imported target cjson; included as <cjson/cJSON.h>).
find_package(cJSON 1.7 REQUIRED)

add_library(ombrix_deps INTERFACE)
target_include_directories(ombrix_deps SYSTEM INTERFACE ${OPENBLAS64_OPENMP_INCLUDE_DIR}
  ${BLIS64_INCLUDE_DIR})
# The archives come first on the link line so our own BLAS calls bind to them.
target_link_libraries(ombrix_deps INTERFACE
  ${OPENBLAS64_OPENMP_STATIC} ${BLIS64_STATIC} gfortran Threads::Threads OpenMP::OpenMP_CXX
  mumps_seq PkgConfig::COIN_CLP PkgConfig::COIN_CGL cjson m dl)
