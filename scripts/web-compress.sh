#!/usr/bin/env bash
# Writes FILE.br (brotli, best quality) and FILE.gz (gzip -9) beside every file of a built page that
# compresses, for servers that send a file's compressed form (web/serve.mjs does; see docs/web.md).
# Run it last, once the files have their final names and contents:
#   bash scripts/web-compress.sh build/web
# A compressed form no smaller than the file is not kept; the forms of files that are gone are
# removed. The output is the same for the same files (gzip -n stores no name or time).
set -euo pipefail

folder=${1:?usage: web-compress.sh FOLDER}
for tool in brotli gzip; do
  command -v "${tool}" >/dev/null || { echo "web-compress: ${tool} is missing (scripts/bootstrap.sh installs it)" >&2; exit 1; }
done

# Forms whose file is gone (a renamed or dropped file) would be served for nothing, or wrongly.
find "${folder}" -type f \( -name '*.br' -o -name '*.gz' \) -print0 |
  while IFS= read -r -d '' form; do
    [[ -f ${form%.*} ]] || rm -f -- "${form}"
  done

# One file: both forms, each kept only when smaller. Written beside and renamed, so that a server
# never sends half a form.
compress_one() {
  local file=$1 size
  size=$(stat -c %s "${file}")
  brotli --quality=11 --force --output="${file}.br.partial" -- "${file}"
  gzip -9 -n -c -- "${file}" >"${file}.gz.partial"
  for form in "${file}.br" "${file}.gz"; do
    if (($(stat -c %s "${form}.partial") < size)); then
      # Newer than its file (brotli copies the file's time, to the second): servers check that.
      touch -- "${form}.partial"
      mv -f -- "${form}.partial" "${form}"
    else
      rm -f -- "${form}.partial" "${form}"
    fi
  done
}
export -f compress_one

# Pictures are compressed already; everything else the page loads gains.
find "${folder}" -type f ! -name '*.br' ! -name '*.gz' ! -name '*.partial' ! -name '*.png' -print0 |
  xargs -0 -r -n 1 -P "$(nproc)" bash -c 'compress_one "$1"' compress_one
