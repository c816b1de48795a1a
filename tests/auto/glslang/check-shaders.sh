#!/usr/bin/env bash
# Usage: check-shaders.sh VERTEX FRAGMENT [VERTEX FRAGMENT]...
# Checks each pair of a vertex and a fragment shader with glslangValidator as desktop GLSL
# 1.10 (what a compatibility context makes of a source without a version directive): each
# stage compiled, the two linked into one program (a pair may share its vertex stage with
# another). Prints what the compiler said; fails when it refused anything, or is not
# installed (scripts/install-deps.sh installs glslang-tools).
set -u
if ! command -v glslangValidator >/dev/null; then
  echo "glslangValidator not found: install glslang-tools (scripts/install-deps.sh)"
  exit 1
fi
glslangValidator --version | head -n1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ $# -eq 0 ] || [ $(($# % 2)) -ne 0 ]; then
  echo "usage: check-shaders.sh VERTEX FRAGMENT [VERTEX FRAGMENT]..."
  exit 1
fi
status=0
while [ $# -gt 0 ]; do
  vertex=$1
  fragment=$2
  shift 2
  pair="$vertex + $fragment"
  # The compiler takes the stage from the file's extension; the sources go in unchanged.
  rm -f "$work"/*
  cp "$vertex" "$work/vertex.vert" && cp "$fragment" "$work/fragment.frag" || { echo "REFUSED: $pair (unreadable)"; status=1; continue; }
  # -d: a source without a version directive is desktop GLSL 1.10 (else it would be
  # OpenGL ES 1.00); -l: both stages linked into one program.
  if output=$(cd "$work" && glslangValidator -d -l vertex.vert fragment.frag 2>&1); then
    echo "accepted: $pair"
  else
    echo "REFUSED: $pair"
    status=1
  fi
  sed 's/^/  /' <<<"$output"
done
exit $status
