#!/usr/bin/env bash
# check_numeric_kernels_selftest.sh CHECKER - the kernel check passes a tree
# whose factorisations live in src/numeric, and fails one where another
# folder defines a Cholesky factor or an inverse, or calls LINPACK's LU
# itself; a known name passes only while it occurs.
set -euo pipefail
checker=${1:?usage: check_numeric_kernels_selftest.sh CHECKER}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/numeric" "$tree/src/var"
printf 'bool choleskyLower(double* a, int n) {\n    return linalg::dgeco_(a, n);\n}\n' \
    > "$tree/src/numeric/kernels.cpp"
printf 'bool choleskyLower(double* a, int n);\nvoid fit(double* a) {\n    choleskyLower(a, 2);\n}\n' \
    > "$tree/src/var/fit.cpp"
: > "$tree/known.txt"
bash "$checker" "$tree" "$tree/known.txt" || { echo "a tree with its kernels in numeric was refused" >&2; exit 1; }

source "$(dirname "$0")/checks_common.sh"
cp "$tree/src/var/fit.cpp" "$tree/fit.good"
printf 'static bool lowerCholesky(std::vector<double>& a, int n) {\n    return true;\n}\n' >> "$tree/src/var/fit.cpp"
what="a Cholesky factor defined in var" expect_refused bash "$checker" "$tree" "$tree/known.txt"
cp "$tree/fit.good" "$tree/src/var/fit.cpp"
printf 'bool VAR::invertGeneral(int n) const {\n    return true;\n}\n' >> "$tree/src/var/fit.cpp"
what="an inverse defined as a method in var" expect_refused bash "$checker" "$tree" "$tree/known.txt"
cp "$tree/fit.good" "$tree/src/var/fit.cpp"
printf 'void g(double* a, int* n) {\n    linalg::dgedi_(a, n);\n}\n' >> "$tree/src/var/fit.cpp"
what="a call of LINPACK's LU inverse in var" expect_refused bash "$checker" "$tree" "$tree/known.txt"
printf 'src/var/fit.cpp dgedi_\n' > "$tree/known.txt"
bash "$checker" "$tree" "$tree/known.txt" || { echo "a known entry was refused" >&2; exit 1; }
cp "$tree/fit.good" "$tree/src/var/fit.cpp"
what="a known entry that is gone" expect_refused bash "$checker" "$tree" "$tree/known.txt"
