# Sourced by the MIP benchmarks: installs what the build needs and Cbc (installed here only: it is
# no dependency of the library), builds mip_bench in Release and sets bin to it.
bash scripts/install-deps.sh
if ! command -v cbc >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: coinor-cbc"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends coinor-cbc
fi

build=build/peer
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DOMBRIX_BENCH=ON -DOMBRIX_TESTS=OFF >/dev/null
cmake --build "$build" -j "${BENCH_JOBS:-3}" --target mip_bench
bin="$build/bench/mip_bench"
