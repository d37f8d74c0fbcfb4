#!/usr/bin/env bash
# Tries the Debian package as a family's fresh Debian 12 would get it: makes a minimal bookworm
# with debootstrap in a scratch folder, installs the package there with apt (its dependencies
# come from Debian's archive), starts the program as an ordinary user on a virtual display and
# checks its start-up log: the data folder and module it found, and that every shipped pack was
# found. Leaves the log and a screenshot in the output folder.
#
#   scripts/try-deb.sh [PACKAGE.deb] [SCRATCH_DIR]
#
# PACKAGE.deb defaults to the newest one in the build folder (made by scripts/package.sh when
# there is none); SCRATCH_DIR (default: /tmp/mindwick-try-deb) holds the new system and is
# deleted at the end unless KEEP_ROOT=1. Results go to OUT_DIR (default: build/try-deb).
# Needs root (debootstrap, chroot, mounts), the network and about 1.5 GB of disk; it takes a
# few minutes, so it is not part of the tests.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${MINDWICK_BUILD_DIR:-$top/build}"
mirror="${DEBIAN_MIRROR:-http://deb.debian.org/debian}"
out="${OUT_DIR:-$build/try-deb}"

if [ "$(id -u)" -ne 0 ]; then
  echo "try-deb: run as root (debootstrap and chroot need it)" >&2
  exit 1
fi
"$top/scripts/setup.sh" package

deb="${1:-}"
if [ -z "$deb" ]; then
  deb=$(ls -t "$build"/mindwick_*.deb 2>/dev/null | head -n 1 || true)
  [ -n "$deb" ] || deb=$("$top/scripts/package.sh" | head -n 1)
fi
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
scratch="${2:-/tmp/mindwick-try-deb}"
root="$scratch/root"
mkdir -p "$out"
out=$(cd "$out" && pwd)

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[i]}" 2>/dev/null || true
  done
  if [ "${KEEP_ROOT:-0}" != 1 ]; then
    rm -rf "$root"
    rmdir "$scratch" 2>/dev/null || true
  fi
}
trap cleanup EXIT

# A fresh system every time: an upgrade over an older try would hide missing dependencies.
rm -rf "$root"
mkdir -p "$root"
echo "try-deb: making a minimal Debian 12 in $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$out/debootstrap.log" 2>&1 ||
  { tail -n 20 "$out/debootstrap.log" >&2; exit 1; }
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security} bookworm-security main
SOURCES
cp /etc/resolv.conf "$root/etc/resolv.conf"
for fs in proc sys dev/pts; do
  mkdir -p "$root/$fs"
done
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount -t sysfs sysfs "$root/sys" && mounted+=("$root/sys")
mount -t devpts devpts "$root/dev/pts" && mounted+=("$root/dev/pts")
mkdir -p "$root/dev/shm"
mount -t tmpfs tmpfs "$root/dev/shm" && mounted+=("$root/dev/shm")

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

echo "try-deb: installing $(basename "$deb") with apt"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
# The package alone first, without recommended packages: what it depends on must be enough.
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" \
  >"$out/apt.log" 2>&1 || { tail -n 30 "$out/apt.log" >&2; exit 1; }
in_root useradd --create-home family
# Runs the program as a new user ("family"), with its start-up log switched on.
as_family() {
  chroot --userspec=family:family "$root" env -i PATH=/usr/bin:/bin HOME=/home/family \
    QT_LOGGING_RULES="mindwick.start.info=true" WAIT_SECONDS="${WAIT_SECONDS:-12}" "$@"
}
cat >"$root/tmp/start.sh" <<'START'
#!/bin/sh
# Starts the installed program by the menu entry's command, lets it settle, takes a screenshot
# when there is a display, then closes it.
cd "$HOME"
mindwick >"$1" 2>&1 &
program=$!
sleep "$WAIT_SECONDS"
if [ -n "${DISPLAY:-}" ]; then
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >/tmp/mindwick.png 2>/dev/null
fi
kill "$program" 2>/dev/null
wait "$program" 2>/dev/null
exit 0
START
chmod +x "$root/tmp/start.sh"

# With nothing but the package and what it depends on, drawing offscreen.
echo "try-deb: starting mindwick offscreen with only the package installed"
as_family env QT_QPA_PLATFORM=offscreen /tmp/start.sh /tmp/offscreen.log
cp "$root/tmp/offscreen.log" "$out/offscreen.log"

# Then on a virtual X display, as on a desktop, for a screenshot.
in_root apt-get install -y -qq --no-install-recommends xvfb xauth x11-apps netpbm \
  >>"$out/apt.log" 2>&1 || { tail -n 30 "$out/apt.log" >&2; exit 1; }
echo "try-deb: starting mindwick on a virtual display"
as_family xvfb-run -a -s "-screen 0 1280x800x24" /tmp/start.sh /tmp/mindwick.log
cp "$root/tmp/mindwick.log" "$out/mindwick.log"
cp "$root/tmp/mindwick.png" "$out/mindwick.png" 2>/dev/null || true

# What the logs must show.
packs=$(in_root sh -c 'grep -o "\"slug\"" /usr/share/mindwick/packs/index.json | wc -l')
failed=0
check() {
  if grep -qE "$1" "$log"; then echo "  ok: $2"; else echo "  FAILED: $2" >&2; failed=1; fi
}
check_not() {
  if grep -qiE "$1" "$log"; then echo "  FAILED: $2" >&2; failed=1; else echo "  ok: $2"; fi
}
for log in "$out/offscreen.log" "$out/mindwick.log"; do
  echo "try-deb: $log"
  check "Data folder /usr/share/mindwick, module folder /usr/lib/mindwick" \
    "the program found its data in /usr/share/mindwick and its module in /usr/lib/mindwick"
  check "Started with $packs packs on this computer; shipped packs in /usr/share/mindwick/packs," \
    "started with all $packs shipped packs"
  check_not "failed to start|failed to create|not installed|cannot load library|no such file|not found" \
    "no missing module, library or file"
done
echo "try-deb: screenshot $out/mindwick.png"
exit "$failed"
