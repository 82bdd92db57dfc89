#!/usr/bin/env bash
# The build's record of checked pictures under a full disk (a file size limit, which holds for root
# too): the tool must fail and leave the earlier record whole, never rename a cut one into place.
# Usage: picture_record_faults.sh RECORD_PICTURE_CHECKS ASSETS
set -euo pipefail
tool=$1 assets=$2

work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT
pack=${work}/pack
mkdir -p "${pack}"
# Enough pictures for a record of several blocks.
mapfile -t pictures < <(find "${assets}" -name '*.png' | sort)
for picture in "${pictures[@]:0:40}"; do
  cp "${picture}" "${pack}/$(basename "$(dirname "${picture}")")-$(basename "${picture}")"
done
echo "earlier record" > "${pack}/pictures.checked"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# SIGXFSZ ignored, so that the write fails with EFBIG instead of the tool being killed.
status=0
(trap '' XFSZ; ulimit -f 1; exec "${tool}" "${pack}") 2>"${work}/stderr" || status=$?
[[ ${status} == 1 ]] || fail "a write past the limit ended with status ${status}, not 1"
grep -q "pictures.checked cannot be written" "${work}/stderr" || fail "no reason given: $(cat "${work}/stderr")"
[[ $(cat "${pack}/pictures.checked") == "earlier record" ]] || fail "the earlier record was replaced"
[[ ! -e ${pack}/pictures.checked.partial ]] || fail "a partial record was left"

"${tool}" "${pack}" || fail "the tool failed without a limit"
lines=$(wc -l < "${pack}/pictures.checked")
[[ ${lines} -ge 10 ]] || fail "only ${lines} pictures recorded"
[[ $(stat -c %s "${pack}/pictures.checked") -gt 512 ]] || fail "the record fits under the limit: the check shows nothing"

if [[ ${failures} -gt 0 ]]; then exit 1; fi
echo "picture record: a full disk keeps the earlier record"
