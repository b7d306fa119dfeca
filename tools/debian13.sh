#!/usr/bin/env bash
# Sets up and compiles the test build of this repository (build/check, with a placeholder page) in
# a Debian 13 (trixie) root beside this machine, as on a fresh machine of that release; with
# --tests, runs ./test.sh there instead.
#   tools/debian13.sh [--tests]
# The root is laid once with debootstrap from the Debian archive this machine's apt uses, into
# $RW_DEBIAN13_ROOT (default /var/tmp/reelwright-debian13), and reused after that. Every run
# copies in this machine's certificate authorities, name resolution, apt network settings and npm
# settings (so that it reaches the same registries), and brings its copy of the repository to the
# commit checked out here, keeping only the copy's build/ and ui/node_modules/.
# Needs root: debootstrap, mount and chroot.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
root=${RW_DEBIAN13_ROOT:-/var/tmp/reelwright-debian13}
copy=/src/reelwright

run_tests=false
case "${1:-}" in
  --tests) run_tests=true ;;
  "") ;;
  *)
    echo "usage: tools/debian13.sh [--tests]" >&2
    exit 2
    ;;
esac
if [ "$(id -u)" -ne 0 ]; then
  echo "debian13: needs root (debootstrap, mount, chroot)" >&2
  exit 1
fi

# Lazily unmounts everything mounted at or below a folder, deepest first.
unmount_below() {
  local dir
  dir=$(realpath -m "$1")
  awk -v dir="$dir" '$2 == dir || index($2, dir "/") == 1 { print $2 }' /proc/self/mounts |
    sort -r | while read -r point; do umount -l "$point" || true; done
}

lay_root() {
  command -v debootstrap >/dev/null || {
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
  }
  local mirror
  mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  [ -n "$mirror" ] || mirror=$(awk '/^deb / { print $2; exit }' /etc/apt/sources.list)
  # Laid beside its place and moved there whole, so that a root that exists is a complete one.
  local partial=$root.partial
  unmount_below "$partial"
  rm -rf --one-file-system "$partial"
  echo "debian13: laying a Debian 13 root in $root from $mirror"
  debootstrap --variant=minbase --include=ca-certificates trixie "$partial" "$mirror" >/dev/null
  # Package scripts start no services in the root.
  printf '#!/bin/sh\nexit 101\n' >"$partial/usr/sbin/policy-rc.d"
  chmod +x "$partial/usr/sbin/policy-rc.d"
  rmdir "$root" 2>/dev/null || true
  mv -T "$partial" "$root"
}

copy_host_settings() {
  cp /etc/resolv.conf /etc/hosts "$root/etc/"
  # apt's network settings (proxies, the archive's validity checks).
  local setting
  for setting in /etc/apt/apt.conf /etc/apt/apt.conf.d/*; do
    [ -f "$setting" ] || continue
    if grep -qiE 'Acquire::(([a-z]+::)?Proxy|Check-Valid-Until|Check-Date)' "$setting"; then
      cp "$setting" "$root/etc/apt/apt.conf.d/90host-$(basename "$setting")"
    fi
  done
  # This machine's own authorities, and its bundle as the root's until ca-certificates rebuilds it
  # with them.
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/" 2>/dev/null ||
    true
  chroot "$root" update-ca-certificates >/dev/null 2>&1 ||
    cp /etc/ssl/certs/ca-certificates.crt "$root/etc/ssl/certs/ca-certificates.crt"
  local npmrc
  for npmrc in /etc/npmrc /usr/etc/npmrc; do
    [ -f "$npmrc" ] && mkdir -p "$root$(dirname "$npmrc")" && cp "$npmrc" "$root$npmrc"
  done
  [ -f "$HOME/.npmrc" ] && cp "$HOME/.npmrc" "$root/root/.npmrc"
  return 0
}

# The copy is a clone of the commit checked out here, as a fresh clone would be; git writes only
# the files that changed, so that the build folder kept in the copy rebuilds what it must.
copy_repository() {
  local dest=$root$copy
  if [ ! -d "$dest/.git" ]; then
    rm -rf --one-file-system "$dest"
    git clone -q --no-checkout "$repo" "$dest"
  fi
  git -C "$dest" fetch -q "$repo" HEAD
  git -C "$dest" checkout -q -f --detach FETCH_HEAD
  git -C "$dest" clean -q -fdx -e /build/ -e /ui/node_modules/
  if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
    echo "debian13: changes not committed here are not in the copy" >&2
  fi
}

mount_root() {
  mkdir -p "$root/proc" "$root/sys" "$root/dev"
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
}

[ -x "$root/usr/bin/apt-get" ] || lay_root
unmount_below "$root"  # left by a run that was killed
trap 'unmount_below "$root"' EXIT
mount_root
copy_host_settings
copy_repository

# A clean environment, with what reaches the registries and what the build and CI read.
environment=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
  LANG=C.UTF-8 TERM="${TERM:-dumb}")
for name in $(compgen -e); do
  case $name in
    CI | RW_JOBS | NODE_EXTRA_CA_CERTS | COREPACK_NPM_REGISTRY | npm_config_* | NPM_CONFIG_* | \
      http_proxy | https_proxy | no_proxy | HTTP_PROXY | HTTPS_PROXY | NO_PROXY)
      environment+=("$name=${!name}")
      ;;
  esac
done

if $run_tests; then
  command="./test.sh"
else
  # What GCC 14 and this release's libraries break is in the C++: the test build's sources,
  # tests and header checks, compiled as the test build compiles them (-O2, which some warnings
  # need) but without debug information or a page, which nothing here uses; the test programs
  # still start once there, to list their tests.
  # Warnings stop CI's build here as in CI's own, also in a build folder kept from a run before.
  command="tools/setup.sh --compile-check && tools/build.sh build/check -DRW_AUTOMATION=ON"
  command+=" -DRW_TESTS=ON -DRW_PAGE=OFF -DRW_WERROR=${CI:-OFF}"
  command+=" '-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG' '-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG'"
fi
echo "debian13: $command"
chroot "$root" /usr/bin/env -i "${environment[@]}" /bin/bash -c "cd $copy && $command"
