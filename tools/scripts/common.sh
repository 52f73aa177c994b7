# What ./play and ./check share. Sourced from the top of the tree.

# Installs what packages.txt lists and this machine lacks.
install_packages() {
  local wanted missing=() package sudo=()
  mapfile -t wanted < <(grep -Ev '^(#|$)' packages.txt)

  if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
    echo "This system has no apt. It needs its own equivalents of these Debian 12 packages:"
    printf '  %s\n' "${wanted[@]}"
    if ! command -v clang++-19 >/dev/null || ! command -v cmake >/dev/null; then
      echo "Install them, then run this again." >&2
      return 1
    fi
    return 0
  fi

  local installed
  installed=$(dpkg-query -W -f='${db:Status-Status} ${Package}\n')
  for package in "${wanted[@]}"; do
    grep -qxF "installed $package" <<<"$installed" || missing+=("$package")
  done
  ((${#missing[@]})) || return 0

  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null; then
      echo "These packages are missing: ${missing[*]}. Install them as root, or install sudo." >&2
      return 1
    fi
    sudo=(sudo)
    echo "Installing, through sudo: ${missing[*]}"
  else
    echo "Installing: ${missing[*]}"
  fi
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure PRESET [CMAKE ARGUMENTS...]
configure() {
  local output
  output=$(cmake --preset "$@" 2>&1) || {
    echo "$output" >&2
    return 1
  }
}
