#!/bin/sh
# `make run` builds korvo and what it links, and nothing of the tests, so a first window comes
# soon on a fresh machine: the build command it runs must name its targets, and none of their
# build steps may compile a test source or link a test program.
# Arguments: the source folder, a Ninja build folder of it, the ninja program.
set -eu
source_dir=$1
build_dir=$2
ninja=$3

builds=$(make -s -n -C "$source_dir" run BUILD="$build_dir" JOBS=1 | grep '^cmake --build' || true)
if [ -z "$builds" ]; then
    echo "make run runs no cmake --build"
    exit 1
fi
targets=$(echo "$builds" | sed -n 's/.* --target //p')
if [ -z "$targets" ]; then
    echo "make run builds every target: $builds"
    exit 1
fi
# shellcheck disable=SC2086 # the targets are separate words
steps=$("$ninja" -C "$build_dir" -t commands $targets)
if ! echo "$steps" | grep -q -- '-o src/app/korvo '; then
    echo "make run does not link korvo (targets: $targets)"
    exit 1
fi
tests=$(echo "$steps" | grep -c -e '/tests/' -e 'gtest' || true)
if [ "$tests" -ne 0 ]; then
    echo "make run builds test code ($tests steps), e.g.:"
    echo "$steps" | grep -e '/tests/' -e 'gtest' | head -3
    exit 1
fi
echo "make run builds $targets: $(echo "$steps" | wc -l) steps, none of them test code"
