#!/usr/bin/env bash
# Fetches the Debian source packages of the SDL2 and SDL2_mixer that the Linux build uses, at
# the exact versions installed, into DIR. It asks the same Debian archive the system's apt
# already uses, through a private configuration (its own sources list with deb-src lines, its
# own lists and cache), so the system's apt setup is left as it was.
#   tools/windows/fetch_sources.sh DIR PACKAGE...   (binary packages: libsdl2-dev ...)
set -euo pipefail
dir=$1; shift
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
apt_dir=$dir/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$apt_dir/prefs"

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { echo "fetch_sources: cannot tell the Debian release" >&2; exit 1; }

# The system's own entries of this release, one "URI SUITE COMPONENTS|KEYRING" per line, from
# both the one-line and the deb822 forms; other vendors' entries are not ours to ask.
system_entries() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -e 's/#.*//' "$f" | awk '$1 == "deb" {
      i = 2; opts = ""
      if ($2 ~ /^\[/) { opts = $2; i = 3; while ($(i-1) !~ /\]$/) { opts = opts " " $i; i++ } }
      key = ""; if (match(opts, /signed-by=[^] ]+/)) key = substr(opts, RSTART + 10, RLENGTH - 10)
      comps = ""; for (j = i + 2; j <= NF; j++) comps = comps " " $j
      print $i, $(i+1), substr(comps, 2) "|" key }'
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'function flush() {
           if (types ~ /(^| )deb( |$)/ && enabled != "no")
             for (u in uris) for (s in suites) print uris[u], suites[s], comps "|" key
           types = ""; comps = ""; key = ""; enabled = ""; delete uris; delete suites }
         /^[ \t]*#/ { next }
         /^[ \t]*$/ { flush(); next }
         { field = tolower($1); sub(/:$/, "", field); $1 = "" ; sub(/^ /, "")
           if (field == "types") types = $0
           else if (field == "uris") { n = split($0, a, " "); for (k = 1; k <= n; k++) uris[k] = a[k] }
           else if (field == "suites") { n = split($0, a, " "); for (k = 1; k <= n; k++) suites[k] = a[k] }
           else if (field == "components") comps = $0
           else if (field == "signed-by") key = $0
           else if (field == "enabled") enabled = tolower($0) }
         END { flush() }' "$f"
  done
}

: > "$apt_dir/sources.list"
while read -r uri suite rest; do
  case $suite in "$codename"|"$codename"-*) ;; *) continue ;; esac
  comps=${rest%%|*} key=${rest#*|}
  if [ -n "$key" ]; then
    echo "deb-src [signed-by=$key] $uri $suite $comps" >> "$apt_dir/sources.list"
  else
    echo "deb-src $uri $suite $comps" >> "$apt_dir/sources.list"
  fi
done < <(system_entries)
[ -s "$apt_dir/sources.list" ] || { echo "fetch_sources: no $codename entry in the system's apt sources" >&2; exit 1; }

apt_private() {
  apt-get -q -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/parts" \
    -o Dir::Etc::PreferencesParts="$apt_dir/prefs" -o Dir::State::Lists="$apt_dir/lists" \
    -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root "$@"
}

apt_private update >/dev/null
cd "$dir"
for pkg in "$@"; do
  src=$(dpkg-query -W -f '${source:Package}' "$pkg")
  ver=$(dpkg-query -W -f '${source:Version}' "$pkg")
  upstream=${ver#*:}; upstream=${upstream%-*}
  [ -d "$dir/$src-$upstream" ] && continue  # fetched and unpacked by an earlier run
  echo "Fetching the source of $src $ver"
  apt_private source "$src=$ver" >/dev/null
done
