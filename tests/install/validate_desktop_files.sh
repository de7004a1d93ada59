#!/usr/bin/env bash
# validate_desktop_files.sh DESKTOP_DIR: the desktop entry, the AppStream
# metadata and the MIME type validate with the desktop's own tools, and the
# MIME database built from our package maps "*.hvt" to our type.
# Exit 77 (skipped) when a tool is not installed.
set -euo pipefail
dir=$1
for tool in desktop-file-validate appstreamcli update-mime-database; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
desktop-file-validate "$dir/hivetrimmer.desktop"
appstreamcli validate --no-net "$dir/works.qorvin.hivetrimmer.metainfo.xml"
mime=$(mktemp -d)
trap 'rm -rf "$mime"' EXIT
mkdir -p "$mime/packages"
cp "$dir/hivetrimmer-mime.xml" "$mime/packages/hivetrimmer.xml"
update-mime-database "$mime" >/dev/null 2>&1
grep -qx '50:application/x-hivetrimmer-catalogue:\*\.hvt' "$mime/globs2" || {
  echo "*.hvt is not mapped to application/x-hivetrimmer-catalogue:"; cat "$mime/globs2"; exit 1; }
