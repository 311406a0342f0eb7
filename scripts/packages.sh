# Debian packages the scripts need, the facts and helpers they share. Sourced.
# An entry "a|b" in a list is either package: the first that the system's
# archive has, where the releases name one thing differently.
# shellcheck shell=bash disable=SC2034  # what it sets is read by the scripts that source it

# A command that fails inside $(...) fails the script too, so that nothing
# after it (a stamp that says "done", say) runs on a half-made result.
shopt -s inherit_errexit

# The Debian releases that Vireloop is built and tested on, whose packages
# the scripts name: the stable ones, by the number users know them by and
# their codename, and testing, by the codename of the release it will
# become, as the early warning of what that release breaks.
STABLE_NUMBERED=(12:bookworm 13:trixie)
STABLE_RELEASES=("${STABLE_NUMBERED[@]#*:}")
TESTING_RELEASE=forky
KNOWN_RELEASES=("${STABLE_RELEASES[@]}" "$TESTING_RELEASE")

# The passes of the suite, in the order scripts/test runs them
# (docs/testing.md): those of the machine's own build, then the web page,
# and the Windows and ARM builds, which only an x86-64 machine makes.
NATIVE_PASSES=(hardened softpipe sanitized)
PASSES=("${NATIVE_PASSES[@]}" web windows arm)

# The virtual X server's screen, wherever the scripts start one: larger than
# any window the tests and tools open at GLUT's request, in 24-bit colour.
VIRTUAL_SCREEN=1280x1024x24

# The file that says which system this is; a test names another.
os_release_file=/etc/os-release

# os_release FIELD DEFAULT: FIELD of this system's os-release, or DEFAULT
# where it has none.
os_release() {
  local value=""
  [[ ! -r $os_release_file ]] || value=$(. "$os_release_file" && echo "${!1:-}")
  echo "${value:-$2}"
}

# A virtual X server for windows on a machine without a display.
DISPLAY_PACKAGES=(xvfb xauth)
# gettext merges the translations into the desktop entry and the metainfo, the
# latter through the ITS rules that appstream ships; lowdown makes the manual
# page from docs/usage.md.
BUILD_PACKAGES=(cmake make g++ pkg-config freeglut3-dev libglu1-mesa-dev libgl-dev libx11-dev
  gettext appstream lowdown)
# Mesa's GL drivers, the software renderer llvmpipe among them.
RUN_PACKAGES=(libgl1-mesa-dri libglx-mesa0)
# The virtual X server for the tests' windows, a window manager to minimise
# and restore them and fontconfig's fc-cache to ready its fonts first, the
# test framework, and the tools that check the executable and its package:
# valgrind, lintian, desktop-file-validate, dpkg-dev (dpkg-shlibdeps and
# dpkg-architecture, which CPack uses for the packages too), AppStream's
# validator and catalogue composer, man to show the manual page, and
# clang-format.
TEST_PACKAGES=("${DISPLAY_PACKAGES[@]}" openbox fontconfig libgtest-dev valgrind lintian
  desktop-file-utils dpkg-dev appstream appstream-compose man-db)
# The sources follow the layout of clang-format 19, which Debian 12 and 13
# both have (beside their own default versions, which lay them out
# otherwise); testing has dropped 19, and its oldest, 21, lays them out
# alike. tests/x11_tests.cmake looks for the same versions.
TEST_PACKAGES+=("clang-format-19|clang-format-21")

# The Windows build: the cross compiler, Wine to run what it builds, NSIS for
# the installer, icoutils for the icon and for reading it back, and
# GoogleTest's sources.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 wine wine64 nsis icoutils googletest)

# The ARM builds, beside the test packages: the cross compilers for arm64 and
# armhf, and qemu-user to run what they build.
ARM_PACKAGES=(g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user)

# The web build: Debian's Emscripten; the browser its page is measured in;
# and the browsers it is tested in, that one among them (WebKit as
# WebKitGTK's MiniBrowser, which its WebDriver brings; the driver's package
# was renamed in Debian 13), on a virtual X server, since Firefox and WebKit
# have no WebGL headless.
WEB_BUILD_PACKAGES=(emscripten)
WEB_BENCH_PACKAGES=(chromium)
WEB_TEST_PACKAGES=("${WEB_BENCH_PACKAGES[@]}" firefox-esr "webkitgtk-webdriver|webkit2gtk-driver"
  "${DISPLAY_PACKAGES[@]}")

# The pictures of the scene in the docs and the icons: ImageMagick.
PICTURE_PACKAGES=("${DISPLAY_PACKAGES[@]}" imagemagick)

# The benchmarks: Google Benchmark, hyperfine and GNU time to measure,
# glxinfo to name the renderer, gnuplot to plot.
BENCH_PACKAGES=("${DISPLAY_PACKAGES[@]}" libbenchmark-dev hyperfine time mesa-utils gnuplot-nox)

# take_build_only_option SCRIPT ARGUMENT...: sets build_only to true for
# --build-only, else to false; any other argument is refused in one line,
# with status 2.
take_build_only_option() {
  local script=$1 argument
  shift
  build_only=false
  for argument in "$@"; do
    [[ $argument == --build-only ]] || refuse_argument "$script" "[--build-only]" "$argument"
    build_only=true
  done
}

# refuse_argument SCRIPT USAGE ARGUMENT: says in one line that SCRIPT does not
# take ARGUMENT, and how it is used; ends with status 2.
refuse_argument() {
  echo "$1: unknown argument '$3'; usage: $1${2:+ $2}" >&2
  exit 2
}

# release_kind: "known" on a Debian release the scripts know, or a system
# built on one that keeps its codename (Raspberry Pi OS); "tried" on another
# system built on Debian or Ubuntu (Ubuntu, Linux Mint, Pop!_OS), whose
# packages mostly have the same names; "refused" on any other, a Debian
# release the scripts do not know among them, or without apt.
release_kind() {
  local id like
  id=$(os_release ID "")
  like=" $(os_release ID_LIKE "") "
  if ! command -v apt-get >/dev/null; then
    echo refused
  elif [[ " ${KNOWN_RELEASES[*]} " == *" $(os_release VERSION_CODENAME "") "* ]]; then
    echo known
  elif [[ $id == ubuntu || $like == *" debian "* || $like == *" ubuntu "* ]]; then
    echo tried
  else
    echo refused
  fi
}

# The status with which a script stops when apt cannot install what it
# needs (a package this system's archive lacks, or one broken there): as
# sysexits' EX_TEMPFAIL, a failure of the archive rather than of Vireloop.
PACKAGES_UNAVAILABLE=75

# refuse_release PACKAGES WHY: says in one line that this system is not one
# that the scripts install PACKAGES on, and stops.
refuse_release() {
  local names=("${STABLE_NUMBERED[@]%:*}" testing)
  local all="${names[*]:0:${#names[@]}-1}"
  echo "$(basename "$0"): needs Debian ${all// /, } or ${names[-1]}, or another system built on Debian or" \
    "Ubuntu, with apt, to install $1 $2; $(os_release PRETTY_NAME "this system") is none of these:" \
    "install them by hand (docs/building.md)" >&2
  exit 1
}

# available_packages ENTRY...: for each ENTRY, "a" or "a|b", the first of its
# packages that apt has a version of to install, or "!ENTRY" where it has
# none.
available_packages() {
  local entry package chosen candidates
  # shellcheck disable=SC2086  # each alternative a word of its own
  candidates=$(LC_ALL=C apt-cache policy ${*//|/ } 2>/dev/null | awk '
    /^[^ ]/ { name = $1; sub(/:$/, "", name) }
    $1 == "Candidate:" && $2 != "(none)" { print name }')
  for entry in "$@"; do
    chosen="!$entry"
    for package in ${entry//|/ }; do
      if grep -qxF "$package" <<<"$candidates"; then
        chosen=$package
        break
      fi
    done
    echo "$chosen"
  done
}

# missing_packages ENTRY...: those of ENTRY... of which no package is
# installed.
missing_packages() {
  local entry package
  for entry in "$@"; do
    for package in ${entry//|/ }; do
      dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' &&
        continue 2
    done
    echo "$entry"
  done
}

# Scripts run side by side (CI runs two at once) install one at a time: apt
# refuses a second apt at once rather than waiting for it. Seconds.
PACKAGES_LOCK_WAIT=1800

# ensure_packages WHY PACKAGE... installs those of PACKAGE... that are missing,
# saying which and WHY; through sudo when not root.
ensure_packages() {
  local why=$1
  shift
  local missing
  missing=$(missing_packages "$@")
  [[ -n $missing ]] || return 0
  local lock lock_dir=/run/lock
  [[ -w $lock_dir ]] || lock_dir=${TMPDIR:-/tmp}
  exec {lock}>>"$lock_dir/vireloop-packages"
  flock -w "$PACKAGES_LOCK_WAIT" "$lock"
  # What another script installed while this one waited is not asked for again.
  mapfile -t missing < <(missing_packages "$@")
  if ((${#missing[@]})); then
    [[ $(release_kind) != refused ]] || refuse_release "${missing[*]//|/ or }" "$why"
    echo "Installing ${missing[*]//|/ or } $why." >&2
    local sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q || exit "$PACKAGES_UNAVAILABLE"
    local chosen unavailable
    mapfile -t chosen < <(available_packages "${missing[@]}")
    unavailable=$(printf '%s\n' "${chosen[@]}" | sed -n 's/^!//p' | sed 's/|/ or /g' | paste -sd,)
    if [[ -n $unavailable ]]; then
      echo "$(basename "$0"): apt finds no package ${unavailable//,/, } on" \
        "$(os_release PRETTY_NAME "this system"): install what they provide by hand" \
        "(docs/building.md#on-other-apt-systems)" >&2
      exit "$PACKAGES_UNAVAILABLE"
    fi
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
      -o DPkg::Lock::Timeout="$PACKAGES_LOCK_WAIT" "${chosen[@]}" || exit "$PACKAGES_UNAVAILABLE"
  fi
  exec {lock}>&-
}

# private_apt DIR TYPE [ARCH]: apt state of its own in DIR, over the system's
# Debian sources as TYPE (deb, or deb-src for source packages), for ARCH alone
# if given, with its package indexes read; the system's apt and dpkg state
# stay as they are, and no architecture is added to them. Sets apt_options to
# what apt-get needs to use it. apt checks what it fetches against the
# archive's signed index.
private_apt() {
  local dir=$1 type=$2 arch=${3:-}
  rm -rf "$dir"
  mkdir -p "$dir/parts" "$dir/lists/partial" "$dir/archives/partial"
  : >"$dir/status"
  # The system's sources, in either format, from whatever files hold them.
  local file found=false
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -e $file ]] || continue
    sed -e "s/^Types:.*/Types: $type/" ${arch:+-e "/^Types:/a Architectures: $arch"} \
      "$file" >"$dir/parts/$(basename "$file")"
    found=true
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -e $file ]] || continue
    if [[ -n $arch ]]; then
      sed -n -e "s/^deb \[/$type [arch=$arch /p" -e t -e "s/^deb /$type [arch=$arch] /p" \
        "$file" >"$dir/parts/$(basename "$file")"
    else
      sed -n "s/^deb /$type /p" "$file" >"$dir/parts/$(basename "$file")"
    fi
    found=true
  done
  $found || { echo "private_apt: this system names no apt sources" >&2; return 1; }
  apt_options=(-q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$dir/parts"
    -o "Dir::State=$dir" -o "Dir::State::Lists=$dir/lists" -o "Dir::State::status=$dir/status"
    -o "Dir::Cache=$dir" -o "Dir::Cache::archives=$dir/archives"
    -o APT::Install-Recommends=false -o Debug::NoLocking=true)
  [[ -z $arch ]] || apt_options+=(-o "APT::Architecture=$arch" -o "APT::Architectures=$arch")
  apt-get "${apt_options[@]}" update >/dev/null
}

# fetch_upstream_source APT_DIR PACKAGE VERSION DIR: the upstream tarball of
# Debian's source package PACKAGE at VERSION, unpacked into DIR, through apt
# state of its own in APT_DIR; apt-helper checks the tarball against the
# hash in the archive's signed index. Debian's own changes are left out.
fetch_upstream_source() {
  local apt_dir=$1 package=$2 version=$3 dir=$4 uri hash
  private_apt "$apt_dir" deb-src
  read -r uri _ _ hash < <(apt-get "${apt_options[@]}" source --print-uris \
    "$package=$version" | grep "^'[^']*\.orig\.tar\.")
  rm -rf "$dir"
  mkdir -p "$dir"
  /usr/lib/apt/apt-helper download-file "${uri//\'/}" "$dir.tar" "$hash" >/dev/null
  tar -xf "$dir.tar" -C "$dir" --strip-components=1
  rm "$dir.tar"
}

# with_display COMMAND...: runs COMMAND on the X display, or, with none, on a
# virtual one of its own.
with_display() {
  if [[ -n ${DISPLAY:-} ]]; then
    "$@"
    return
  fi
  local dir number="" server status=0 tries
  dir=$(mktemp -d)
  : >"$dir/display"
  # The server takes the first display number that is free on this machine
  # and writes it once it accepts connections: lock files alone do not show
  # a server of another root on the machine, whose sockets it would meet.
  # -noreset: with tests coming and going side by side, it must not start
  # afresh whenever its last client leaves.
  Xvfb -displayfd 3 -screen 0 "$VIRTUAL_SCREEN" -nolisten tcp -noreset 3>"$dir/display" \
    >"$dir/log" 2>&1 &
  server=$!
  for ((tries = 0; tries < 600; tries++)); do  # a minute, at 0.1 s
    read -r number <"$dir/display" && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z $number ]]; then
    echo "with_display: Xvfb gave no display number: $(cat "$dir/log")" >&2
    kill "$server" 2>/dev/null || true
    rm -rf "$dir"
    return 1
  fi
  DISPLAY=:$number "$@" || status=$?
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$dir"
  return "$status"
}

# run_ctest NAME CTEST_ARGUMENT...: ctest on the X display (see
# with_display), its failures' output shown; where VIRELOOP_TEST_COUNTS names
# a file, a line "NAME: N" is added to it for the N tests that passed.
run_ctest() {
  local name=$1 output status=0
  shift
  output=$(mktemp)
  with_display ctest --output-on-failure "$@" | tee "$output" || status=$?
  if ((status == 0)) && [[ -n ${VIRELOOP_TEST_COUNTS:-} ]]; then
    echo "$name: $(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$output")" \
      >>"$VIRELOOP_TEST_COUNTS"
  fi
  rm -f "$output"
  return "$status"
}

# reference_snapshot DIR: prints where build_reference_snapshot DIR puts this
# machine's vireloop-snapshot, whose frames another platform's (the ARM
# builds', the web page's) are held against.
reference_snapshot() { echo "$1/tools/vireloop-snapshot"; }

# build_reference_snapshot DIR JOBS: builds it in DIR. Needs $root.
build_reference_snapshot() {
  local dir=$1 jobs=$2
  echo "== this machine's vireloop-snapshot" >&2
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIRELOOP_WERROR=ON \
    -DVIRELOOP_BUILD_TESTS=OFF >/dev/null
  cmake --build "$dir" -j "$jobs" --target vireloop-snapshot >/dev/null
}

# npm_locked FROM DIR WHAT: the npm packages that FROM/package-lock.json
# pins, in DIR/node_modules. Kept while the lockfile stays the same; the
# lockfile is noted as installed only once npm ci has succeeded, so that a
# failed install is tried afresh next time.
npm_locked() {
  local from=$1 dir=$2 what=$3 lock=$1/package-lock.json
  cmp -s "$lock" "$dir/package-lock.installed" && return 0
  echo "== $what" >&2
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$from/package.json" "$lock" "$dir/"
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$lock" "$dir/package-lock.installed"
}

# web_test_driver DIR: the web tests' driver, puppeteer-core, in DIR.
web_test_driver() { npm_locked "$root/tests/web" "$1" "the test driver"; }

# web_build_tools DIR: the web build's Closure Compiler, in DIR.
web_build_tools() { npm_locked "$root/web" "$1" "the web build's tools"; }
