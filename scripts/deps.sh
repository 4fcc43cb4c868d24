# Debian packages the build, the program and the tests need; installed when missing.
ORVELKAM_PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-serialport-dev libqt6serialport6 qt6-qpa-plugins
  libjpeg62-turbo-dev libgtest-dev libbenchmark-dev
  fonts-nanum fonts-baekmuk fonts-unfonts-core
  socat xvfb
)

ensure_packages() {
  local missing=()
  for p in "${ORVELKAM_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}
