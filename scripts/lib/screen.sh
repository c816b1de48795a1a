# shellcheck shell=bash
# What an X server shows, for the scripts and the end-to-end stages: its windows and
# whether a part of the screen shows the sky. Reads the server in DISPLAY. Source it from
# bash; it sets no shell option.
#
#   window_geometry WINDOW
#     Prints WIDTHxHEIGHT+X+Y of an X window (xdotool's answer read key by key); fails
#     when the window is gone.
#   x_windows SEARCH_OPTION...
#     The windows that `xdotool search SEARCH_OPTION...` finds, one "ID WIDTHxHEIGHT+X+Y"
#     line each, in the order found; windows that go while they are read are left out.
#     Fails when it finds none.
#   sky_on [-k FILE] [GEOMETRY...]
#     One screenshot of the root window; succeeds when each part of it named (ImageMagick
#     geometry WIDTHxHEIGHT+X+Y; none: the whole screen) shows the sky by the one rule
#     below. Leaves the figures of every part, "rgb+sd R G B SD" each, in sky_stats; with
#     -k the screenshot stays in FILE (PNG).
#   sky_in FILE [GEOMETRY...]
#     The same judgement of a picture file (a screenshot from elsewhere, such as a Wayland
#     output's); the same sky_stats.
#
# The sky: dark blue cloud noise, at moments lit by a pale blue-white flash. Over a part of
# the screen, as means from 0 to 1: blue above 0.005, at least one and a half times the
# red and at least the green, and a standard deviation of all channels above 0.005. The
# dark sky has about three times as much blue as red. A black screen fails (no blue); so
# does a Qt window, grey or white with its widgets (as much blue as red, or a few hundredths
# more where a focus frame or a link is blue), and so does any flat fill (no deviation).
# A flash brings red and green up close to the blue, and between flashes a part of the
# sky can be dark for a moment, down to black: the check is meant for a bounded wait
# (wait_until), which meets the sky within seconds.
sky_min_blue=0.005
sky_min_blue_over_red=1.5
sky_min_deviation=0.005

# What sky_on leaves for its caller.
# shellcheck disable=SC2034
sky_stats=""

window_geometry() {
  local key value w="" h="" x="" y=""
  while IFS='=' read -r key value; do
    case $key in
      WIDTH) w=$value ;;
      HEIGHT) h=$value ;;
      X) x=$value ;;
      Y) y=$value ;;
    esac
  done < <(xdotool getwindowgeometry --shell "$1" 2>/dev/null)
  [[ $w =~ ^[0-9]+$ && $h =~ ^[0-9]+$ && $x =~ ^-?[0-9]+$ && $y =~ ^-?[0-9]+$ ]] || return 1
  echo "${w}x${h}+${x}+${y}"
}

x_windows() {
  local id geometry found=1
  for id in $(xdotool search "$@" 2>/dev/null); do
    geometry=$(window_geometry "$id") || continue
    echo "$id $geometry"
    found=0
  done
  return "$found"
}

sky_on() {
  local keep="" shot status=0
  if [ "${1:-}" = -k ]; then
    keep=$2
    shift 2
  fi
  shot=$(mktemp "${TMPDIR:-/tmp}/nivora-sky.XXXXXX.png") || return 1
  if ! import -window root "$shot" 2>/dev/null; then
    rm -f "$shot"
    sky_stats="no screenshot"
    return 1
  fi
  if [ -n "$keep" ]; then cp "$shot" "$keep"; fi
  sky_in "$shot" "$@" || status=$?
  rm -f "$shot"
  return "$status"
}

sky_in() {
  local shot=$1 all=() area figures
  shift
  [ $# -gt 0 ] || set -- ""
  sky_stats=""
  for area in "$@"; do
    figures=$(convert "$shot" ${area:+-crop "$area" +repage} \
      -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b] %[fx:standard_deviation]' info: 2>/dev/null) ||
      figures="unreadable"
    sky_stats+="${sky_stats:+, }${area:-screen} rgb+sd $figures"
    all+=("$figures")
  done
  awk -v blue="$sky_min_blue" -v ratio="$sky_min_blue_over_red" -v deviation="$sky_min_deviation" 'BEGIN {
    for (i = 1; i < ARGC; i++) {
      if (split(ARGV[i], v, " ") != 4) exit 1
      r = v[1]; g = v[2]; b = v[3]; sd = v[4]
      if (!(b > blue && b >= ratio * r && b >= g && sd > deviation)) exit 1
    }
    exit 0
  }' "${all[@]}"
}
