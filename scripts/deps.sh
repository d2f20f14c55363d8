#!/usr/bin/env bash
# Installs, from Debian, those of the project's packages that are still missing, and the one system
# locale the client's Chinese stock texts need (zh_CN.UTF-8, made from the `locales` package's data).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wanted=$(grep -v '^#' "$here/packages.txt" | tr ' ' '\n' | grep -v '^$')
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
missing=()
for p in $wanted; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all packages present"
else
  echo "deps: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  echo "deps: making the zh_CN.UTF-8 locale"
  $sudo localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
