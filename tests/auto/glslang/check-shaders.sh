#!/usr/bin/env bash
# Usage: check-shaders.sh FOLDER...
# Checks vertex.glsl and fragment.glsl of each FOLDER with glslangValidator as desktop GLSL
# 1.10 (what a compatibility context makes of a source without a version directive): each
# stage compiled, the two linked into one program. Prints what the compiler said; fails
# when it refused anything, or is not installed (scripts/install-deps.sh installs
# glslang-tools).
set -u
if ! command -v glslangValidator >/dev/null; then
  echo "glslangValidator not found: install glslang-tools (scripts/install-deps.sh)"
  exit 1
fi
glslangValidator --version | head -n1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for folder in "$@"; do
  # The compiler takes the stage from the file's extension; the sources go in unchanged.
  rm -f "$work"/*
  cp "$folder/vertex.glsl" "$work/vertex.vert" && cp "$folder/fragment.glsl" "$work/fragment.frag" || { status=1; continue; }
  # -d: a source without a version directive is desktop GLSL 1.10 (else it would be
  # OpenGL ES 1.00); -l: both stages linked into one program.
  if output=$(cd "$work" && glslangValidator -d -l vertex.vert fragment.frag 2>&1); then
    echo "accepted: $folder"
  else
    echo "REFUSED: $folder"
    status=1
  fi
  sed 's/^/  /' <<<"$output"
done
exit $status
