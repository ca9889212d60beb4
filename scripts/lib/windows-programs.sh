# The proof that the Windows release runs (scripts/test-windows --programs): makes the zip with
# scripts/package-windows, unzips it into a folder named "Créatures 3 – ノルン" and, under Wine on a
# virtual display (Xvfb):
#   1. starts kavelstrum.exe --game-dir <its sample game>, waits for the load to end, clicks
#      "Make" and checks that the creature is drawn; screenshots of the window before and after
#      go to build-windows/programs-test/;
#   2. runs kavelstrum-cli.exe compose and sprites on the sample game, with the tool files and the
#      output in folders of that name, and checks that the picture equals, pixel for pixel, the
#      one the Linux build's kavelstrum-cli composes; and animate, whose GIF and WebP (giflib and
#      libwebp built for Windows) must equal the Linux build's.
#   3. proves the installer in a fresh Wine prefix (scripts/lib/windows-installer.sh).
# Sourced by scripts/test-windows after lib/common.sh.

install_packages xvfb xdotool imagemagick python3-pil unzip
bash "$ROOT/scripts/package-windows"
# The Linux console program, to compare with.
build kavelstrum-cli sample_game program_data

TEST_DIR="$WIN_BUILD_DIR/programs-test"
NAMED="Créatures 3 – ノルン"
rm -rf "$TEST_DIR"
mkdir -p "$TEST_DIR/$NAMED"
zip_file="$(ls -t "$ROOT"/dist/kavelstrum-*-windows-x64.zip | head -1)"
unzip -q "$zip_file" -d "$TEST_DIR/$NAMED"
PROGRAM_DIR="$(find "$TEST_DIR/$NAMED" -mindepth 1 -maxdepth 1 -type d -name 'kavelstrum-*' -print -quit)"
OUT_DIR="$TEST_DIR/$NAMED/out"
mkdir -p "$OUT_DIR"

export LC_ALL=C.UTF-8
use_wine_prefix "$WIN_BUILD_DIR/wine-prefix"
win() { winepath -w "$1" 2>/dev/null; }

failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# --- The console program --------------------------------------------------------------------
echo "kavelstrum-cli.exe compose under Wine, in \"$NAMED\""
"$BUILD_DIR/bin/kavelstrum-cli" compose --game "$BUILD_DIR/sample-game" --out "$TEST_DIR/linux.png"
# The tool files are the program folder's own (beside the program), and are named once more with
# --data; the game is the zip's sample game.
wine "$PROGRAM_DIR/kavelstrum-cli.exe" compose --game "$(win "$PROGRAM_DIR/sample-game")" \
  --data "$(win "$PROGRAM_DIR")" --out "$(win "$OUT_DIR/norn.png")" || fail "compose ended with status $?"
if [ -f "$OUT_DIR/norn.png" ]; then
  differing="$(compare -metric AE "$TEST_DIR/linux.png" "$OUT_DIR/norn.png" null: 2>&1 || true)"
  if [ "$differing" = "0" ]; then
    echo "  the picture equals the Linux one, pixel for pixel ($(identify -format '%w × %h' "$OUT_DIR/norn.png"))"
  else
    fail "the Windows picture differs from the Linux one in $differing pixels"
  fi
else
  fail "compose wrote no $OUT_DIR/norn.png"
fi

echo "kavelstrum-cli.exe sprites under Wine, into \"$NAMED/out/sprites\""
wine "$PROGRAM_DIR/kavelstrum-cli.exe" sprites --game "$(win "$PROGRAM_DIR/sample-game")" \
  --out "$(win "$OUT_DIR/sprites")" || fail "sprites ended with status $?"
"$BUILD_DIR/bin/kavelstrum-cli" sprites --game "$BUILD_DIR/sample-game" --out "$TEST_DIR/linux-sprites" >/dev/null
if diff -r "$TEST_DIR/linux-sprites" "$OUT_DIR/sprites" >/dev/null; then
  echo "  $(find "$OUT_DIR/sprites" -type f | wc -l) files, byte for byte those of the Linux build"
else
  fail "the sprites written under Wine differ from the Linux ones"
fi

echo "kavelstrum-cli.exe animate under Wine (giflib and libwebp built for Windows)"
for format in gif webp; do
  "$BUILD_DIR/bin/kavelstrum-cli" animate --game "$BUILD_DIR/sample-game" \
    --genome "$BUILD_DIR/sample-game/Genetics/norn.meadow.gen" --sex female --across --transparent \
    --out "$TEST_DIR/linux-walk.$format"
  wine "$PROGRAM_DIR/kavelstrum-cli.exe" animate --game "$(win "$PROGRAM_DIR/sample-game")" \
    --genome "$(win "$PROGRAM_DIR/sample-game/Genetics/norn.meadow.gen")" --sex female --across --transparent \
    --out "$(win "$OUT_DIR/walk.$format")" || fail "animate ($format) ended with status $?"
  if [ ! -f "$OUT_DIR/walk.$format" ]; then
    fail "animate wrote no $OUT_DIR/walk.$format"
  elif cmp -s "$TEST_DIR/linux-walk.$format" "$OUT_DIR/walk.$format"; then
    echo "  walk.$format: $(identify "$OUT_DIR/walk.$format" | wc -l) frames, byte for byte the Linux build's"
  else
    # The same frames, whatever bytes the encoder chose.
    differing="$(compare -metric AE "$TEST_DIR/linux-walk.$format" "$OUT_DIR/walk.$format" null: 2>&1 || true)"
    if [ "$differing" = "0" ]; then
      echo "  walk.$format: other bytes than the Linux build's, the same frames pixel for pixel"
    else
      fail "the Windows walk.$format differs from the Linux one ($differing)"
    fi
  fi
done

# --- The window program ---------------------------------------------------------------------
echo "kavelstrum.exe under Wine on a virtual display"
display=:47
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb_pid" >/dev/null 2>&1 || true
}
trap cleanup EXIT
sleep 2

wine "$PROGRAM_DIR/kavelstrum.exe" --game-dir "$(win "$PROGRAM_DIR/sample-game")" >"$TEST_DIR/window.out" 2>&1 &
disown  # ended with the Wine server at the end

# click_make LOG SHOT WHAT: waits until the window program started under Wine says "Init done" in
# its LOG, grabs the screen (SHOT-before-make.png), presses and releases the mouse on the Make
# button, grabs the screen again (SHOT-after-make.png) and sets `before` and `drawn`, the pixels of
# the creature's colours in the viewport on the two pictures. Returns 1 (after saying why, naming
# WHAT) when the program did not load or no viewport was found.
click_make() {
  local log="$1" shot="$2" what="$3"
  before="" drawn=""
  for _ in $(seq 1 120); do
    if [ -f "$log" ] && grep -q "Init done" "$log"; then break; fi
    sleep 1
  done
  if ! { [ -f "$log" ] && grep -q "Init done" "$log"; }; then
    fail "$what did not finish loading within two minutes (log: $log)"
    return 1
  fi
  local window
  window="$(xdotool search --sync --onlyvisible --name '^Kavelstrum' | head -1)"
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  sleep 2
  import -window root "$shot-before-make.png"
  # The Make button is the first of the row of buttons right below the dark grey viewport.
  local make_x make_y
  read -r make_x make_y < <(/usr/bin/python3 "$ROOT/scripts/lib/find_make_button.py" "$shot-before-make.png")
  if [ -z "${make_x:-}" ]; then
    fail "no viewport found in the window of $what"
    return 1
  fi
  # A press and a release of their own, as a hand gives them.
  xdotool mousemove "$make_x" "$make_y"
  sleep 0.5
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 4
  import -window root "$shot-after-make.png"
  before="$(/usr/bin/python3 "$ROOT/scripts/lib/find_make_button.py" --drawn "$shot-before-make.png")"
  drawn="$(/usr/bin/python3 "$ROOT/scripts/lib/find_make_button.py" --drawn "$shot-after-make.png")"
}

log_file="$PROGRAM_DIR/kavelstrum.log"
if click_make "$log_file" "$TEST_DIR/window" "the window program"; then
  grep -q "DrawNorn: Done." "$log_file" || fail "the log does not say that a drawing was done"
  if [ "${before:-1}" -eq 0 ] && [ "${drawn:-0}" -gt 500 ]; then
    echo "  Make drew the creature: $drawn pixels of its colours in the viewport"
    echo "  screenshot: $TEST_DIR/window-after-make.png"
  else
    fail "the viewport shows ${before:-no} pixels of a creature before Make and ${drawn:-no} after it"
  fi
fi

# --- The installer --------------------------------------------------------------------------
source "$ROOT/scripts/lib/windows-installer.sh"

echo
if [ "$failures" -eq 0 ]; then
  echo "The Windows programs passed under Wine."
else
  echo "$failures check(s) of the Windows programs failed." >&2
  exit 1
fi
