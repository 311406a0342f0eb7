# shellcheck shell=bash
# What the tests expect of a Windows program's application manifest. Sourced.

# The Windows releases a program declares it is written for, 7 to 11: the
# GUIDs of 7, 8, 8.1, and 10 and 11, which share one.
# shellcheck disable=SC2034  # read by the scripts that source this
SUPPORTED_OS_IDS=(35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38
  1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a)

# manifest WRESTOOL EXE: the manifest Windows reads as it starts EXE, resource
# 1 of type 24, on one line; nothing if there is none.
manifest() {
  "$1" --extract --raw --type=24 --name=1 "$2" | tr -d '\r\n'
}

# expect_supported_os MANIFEST: fails, with `fail`, unless MANIFEST declares
# every release of SUPPORTED_OS_IDS.
expect_supported_os() {
  local id
  for id in "${SUPPORTED_OS_IDS[@]}"; do
    grep -qi "<supportedOS Id=\"{$id}\"" <<<"$1" || fail "manifest: no supportedOS {$id}"
  done
}
