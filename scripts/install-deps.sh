#!/usr/bin/env bash
# Installs the Debian packages Ombrix builds, links, tests and benchmarks against (only those
# missing). libopenblas0-openmp becomes the system libblas.so.3 and liblapack.so.3 (through
# Debian's alternatives) that MUMPS and Clp call.
set -euo pipefail

packages=(
  g++ cmake make ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  coinor-libclp-dev coinor-libcoinutils-dev coinor-libcgl-dev coinor-libosi-dev
  libcjson-dev
  libopenblas64-openmp-dev libblis64-dev
  libmumps-seq-5.5 libmumps-headers-dev libmetis-dev
  libblas-dev liblapack-dev
  libopenblas0-openmp
  libgfortran-12-dev
  clang libomp-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
