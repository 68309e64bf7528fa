#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under /usr, as the Debian package does, and checks the
# tree: exactly the expected files, each passing its validator, and the pieces that name each other
# agreeing. Usage: CheckInstall.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
id=com.quillon.kiv
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

DESTDIR="$root" "$cmake" --install "$build" --prefix /usr >/dev/null
usr="$root/usr"

expected="bin/kiv
bin/kiv-cli
share/applications/$id.desktop
share/doc-base/kiv
share/doc/kiv/changelog.gz
share/doc/kiv/copyright
share/doc/kiv/kiv-window.png
share/doc/kiv/manual.html
share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/man/man1/kiv-cli.1.gz
share/man/man1/kiv.1.gz
share/metainfo/$id.metainfo.xml"
installed=$(cd "$usr" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [ "$installed" != "$expected" ]; then
  fail "installed files differ from the expected ones:"
  diff <(echo "$expected") <(echo "$installed") >&2 || true
fi

for program in kiv kiv-cli; do
  [ -x "$usr/bin/$program" ] || fail "$program is not executable"
done
"$usr/bin/kiv-cli" --version | grep -q '^kiv-cli [0-9]' || fail "the installed kiv-cli does not run"

# The window looks for its manual relative to its own folder (a UTF-16 text in the program).
manual=$(strings -el "$usr/bin/kiv" | grep -m 1 'share/doc/kiv/manual\.html$' || true)
[ -n "$manual" ] && [ -f "$usr/bin/$manual" ] || fail "kiv looks for its manual at '$manual', not installed there"

# PNG width and height: the big-endian words at offsets 16 and 20.
for side in 48 256; do
  png="$usr/share/icons/hicolor/${side}x$side/apps/$id.png"
  size=$(od --endian=big -An -tu4 -j16 -N8 "$png" 2>/dev/null | tr -s ' ' | sed 's/^ //')
  [ "$size" = "$side $side" ] || fail "the ${side} px icon is not $side x $side ($size)"
done

desktop="$usr/share/applications/$id.desktop"
# Hints too (two main categories, say) are faults: the entry must validate without a word.
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate rejects $id.desktop"
[ -z "$report" ] || fail "desktop-file-validate reports on $id.desktop: $report"
grep -qx 'Exec=kiv %F' "$desktop" || fail "$id.desktop does not start kiv with the files"
grep -qx "Icon=$id" "$desktop" || fail "$id.desktop does not name the icon $id"

metainfo="$usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >&2 || fail "appstreamcli rejects $id.metainfo.xml"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"

grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
  fail "the metainfo does not give the project's licence GPL-3.0-or-later"

# The copyright file: Kiv's own licence, and each library that the programs link named with its package.
copyright="$usr/share/doc/kiv/copyright"
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the copyright format 1.0"
grep -A 2 -x 'Files: \*' "$copyright" | grep -qx 'License: GPL-3+' ||
  fail "the copyright file does not give Kiv's licence as GPL-3+"
# The libraries that the programs link directly, as the loader finds them (/lib and /usr/lib are one).
# A build with the sanitizers links their runtimes and more (no --as-needed): no package is made of it.
for program in kiv kiv-cli; do
  needed=$(readelf -d "$usr/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  if grep -Eq '^lib(a|ub|t|l|hwa)san\.so' <<<"$needed"; then
    continue
  fi
  for soname in $needed; do
    library=$(ldd "$usr/bin/$program" | sed -n "s/^[[:space:]]*${soname//./\\.} => \\(\\/[^ ]*\\) .*/\\1/p")
    package=$(dpkg -S "*${library#/usr}" 2>/dev/null | head -1 | sed 's/[:,].*//')
    if [ -z "$library" ] || [ -z "$package" ]; then
      fail "$program links $soname, which no Debian package holds"
    elif ! grep -qw -- "$package" "$copyright"; then
      fail "$program links $soname of the package $package, which the copyright file does not name"
    fi
  done
done

# doc-base registers the manual by its path in the package.
for file in $(sed -n 's/^\(Index\|Files\): //p' "$usr/share/doc-base/kiv"); do
  [ -f "$root$file" ] || fail "doc-base registers $file, which is not installed"
done

for page in kiv kiv-cli; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man reports on $page.1: $warnings"
done

[ "$failures" -eq 0 ] || exit 1
echo "installed tree and validators: all good"
