# The proof that the Windows installer works (part of scripts/test-windows --programs, sourced by
# scripts/lib/windows-programs.sh on its virtual display, after the zip's proof). In a fresh Wine prefix:
#   1. the two programs carry the icons and the version resource (wrestool, icotool);
#   2. the installer installs silently (/S) for the current user; the Start menu shortcut points at the
#      installed program; the file types are in the registry; kavelstrum.exe --version prints the version;
#   3. the installed program opens on its sample (its first start, with no game installed), "Make"
#      draws the creature, and it keeps its files in %LOCALAPPDATA%\Kavelstrum, none in its folder;
#   4. the uninstaller (/S) leaves no file, shortcut or key of the installer, and keeps the program's
#      settings key and data folder;
#   5. the installer's pages, the installed program's window (title bar icon) and the uninstaller's
#      choice are photographed in a Wine desktop: build-windows/programs-test/installer/*.png.
# Uses fail(), $TEST_DIR, $DISPLAY and win() of windows-programs.sh.

install_packages icoutils binutils

echo "The installer under Wine, in a fresh Wine prefix"
setup_file="$(ls -t "$ROOT"/dist/kavelstrum-*-windows-x64-setup.exe | head -1)"
version="$(basename "$setup_file" | sed -E 's/^kavelstrum-(.*)-windows-x64-setup\.exe$/\1/')"
INSTALLER_TEST="$TEST_DIR/installer"
rm -rf "$INSTALLER_TEST"
mkdir -p "$INSTALLER_TEST"

# 1. The resources of the programs the installer holds.
tree="$WIN_BUILD_DIR/installer/tree/bin"
for exe in kavelstrum kavelstrum-cli; do
  groups="$(wrestool -l --type=14 "$tree/$exe.exe" | wc -l)"
  wrestool -x --type=14 --name=1 "$tree/$exe.exe" > "$INSTALLER_TEST/$exe.ico" 2>/dev/null || true
  sizes="$(icotool -l "$INSTALLER_TEST/$exe.ico" 2>/dev/null | sed -nE 's/.*--width=([0-9]+).*/\1/p' | sort -n | tr '\n' ' ')"
  strings_of_version="$(wrestool -x --raw --type=16 "$tree/$exe.exe" | strings -el | tr '\n' '|')"
  if [ "$groups" -eq 2 ] && [ "$sizes" = "16 24 32 48 64 256 " ]; then
    echo "  $exe.exe: the program's icon (${sizes% }) and a creature file's icon"
  else
    fail "$exe.exe has $groups icons, the first of sizes '${sizes}'"
  fi
  if [[ "$strings_of_version" == *"ProductName|Kavelstrum|"* && "$strings_of_version" == *"ProductVersion|$version|"* &&
        "$strings_of_version" == *"OriginalFilename|$exe.exe|"* && "$strings_of_version" == *"MIT licence"* ]]; then
    echo "  $exe.exe: version resource $(echo "$strings_of_version" | sed -nE 's/.*FileDescription\|([^|]*)\|.*/"\1"/p'), $version"
  else
    fail "the version resource of $exe.exe reads: $strings_of_version"
  fi
done
x86_64-w64-mingw32-objdump -h "$tree/kavelstrum.exe" | grep -q '\.rsrc' || fail "kavelstrum.exe has no resource section"

# The zip's proof is over: its programs end with its Wine server.
wineserver -k >/dev/null 2>&1 || true

# 2. A fresh prefix whose Wine writes no menu entries or file types into this machine's desktop.
export WINEPREFIX="$INSTALLER_TEST/wine-prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
(wineboot -i >/dev/null 2>&1 || true; wineserver -w)
winvar() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
local_app_data="$(winvar LOCALAPPDATA)"
app_data="$(winvar APPDATA)"
install_w="$local_app_data\\Programs\\Kavelstrum"
install_u="$(winepath -u "$install_w" 2>/dev/null)"
data_u="$(winepath -u "$local_app_data\\Kavelstrum" 2>/dev/null)"
shortcut_u="$(winepath -u "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Kavelstrum.lnk" 2>/dev/null)"
regq() { wine reg query "$@" 2>/dev/null | tr -d '\r' || true; }
installer_keys=(
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kavelstrum'
  'HKCU\Software\Classes\.kavcreature'
  'HKCU\Software\Classes\Kavelstrum.Creature'
  'HKCU\Software\Classes\Kavelstrum.Genome'
  'HKCU\Software\Classes\Applications\kavelstrum.exe'
  'HKCU\Software\Classes\.gen'
)

wine "$setup_file" /S; status=$?
wineserver -w
if [ "$status" -ne 0 ] || [ ! -f "$install_u/bin/kavelstrum.exe" ]; then
  fail "the silent install (status $status) put no bin\\kavelstrum.exe into $install_w"
else
  echo "  installed silently into $install_w ($(find "$install_u" -type f | wc -l) files)"
fi
if [ -f "$shortcut_u" ] && strings -a "$shortcut_u" | grep -qiF "$install_w\\bin\\kavelstrum.exe"; then
  echo "  the Start menu shortcut points at $install_w\\bin\\kavelstrum.exe"
else
  fail "no Start menu shortcut at $shortcut_u pointing at the installed program"
fi
[ ! -e "$(winepath -u "$(winvar USERPROFILE)\\Desktop\\Kavelstrum.lnk" 2>/dev/null)" ] ||
  fail "the desktop shortcut was made although it is not chosen by default"
association="$(regq 'HKCU\Software\Classes\.kavcreature' /ve)"
command="$(regq 'HKCU\Software\Classes\Kavelstrum.Creature\shell\open\command' /ve)"
icon="$(regq 'HKCU\Software\Classes\Kavelstrum.Creature\DefaultIcon' /ve)"
if [[ "$association" == *Kavelstrum.Creature* && "$command" == *"$install_w\\bin\\kavelstrum.exe\" \"%1\""* &&
      "$icon" == *"kavelstrum.exe,1"* ]] && regq 'HKCU\Software\Classes\.gen\OpenWithProgids' | grep -q Kavelstrum.Genome; then
  echo "  .kavcreature opens with the installed program under its own icon; .gen offers it under Open with"
else
  fail "the file types are not in the registry: $association / $command / $icon"
fi
uninstall_entry="$(regq 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kavelstrum')"
for value in "DisplayName    REG_SZ    Kavelstrum" "DisplayVersion    REG_SZ    $version" "Publisher" "DisplayIcon" \
             "EstimatedSize" "UninstallString    REG_SZ    \"$install_w\\uninstall.exe\" /CurrentUser"; do
  [[ "$uninstall_entry" == *"$value"* ]] || fail "the Apps & features entry lacks $value: $uninstall_entry"
done
printed="$(wine "$install_u/bin/kavelstrum.exe" --version 2>/dev/null | tr -d '\r')"
if [ "$printed" = "Kavelstrum $version" ]; then
  echo "  kavelstrum.exe --version prints \"$printed\""
else
  fail "kavelstrum.exe --version printed \"$printed\""
fi

# 3. The installed program, started as the Start menu starts it: its first start copies the sample
# beside its tool files in the user's folder and opens on it.
wine "$install_u/bin/kavelstrum.exe" >"$INSTALLER_TEST/window.out" 2>&1 &
disown
log_file="$data_u/kavelstrum.log"
if click_make "$log_file" "$INSTALLER_TEST/installed" "the installed program"; then
  if [ "${drawn:-0}" -gt 500 ] && grep -q "DrawNorn: Done." "$log_file"; then
    echo "  the installed program opened on its sample and Make drew the creature ($drawn pixels)"
  else
    fail "Make in the installed program drew ${drawn:-no} pixels"
  fi
fi
# Closed as Windows closes a program (WM_CLOSE to its window): the settings are written as it ends.
wine taskkill /im kavelstrum.exe >/dev/null 2>&1 || true
wineserver -w &
waiter=$!
for _ in $(seq 1 30); do kill -0 "$waiter" 2>/dev/null || break; sleep 1; done
kill -0 "$waiter" 2>/dev/null && { wineserver -k; wait "$waiter" 2>/dev/null; }
for name in positions.txt breeds.txt ZOrder.txt pigments.txt kavelstrum.log sample-game/Images; do
  [ -e "$data_u/$name" ] || fail "the installed program's folder in %LOCALAPPDATA% lacks $name"
done
written_in_install="$(find "$install_u" -newer "$install_u/uninstall.exe" -type f | head -3)"
[ -z "$written_in_install" ] || fail "the installed program wrote into its install folder: $written_in_install"
settings_key='HKCU\Software\Kavelstrum\Kavelstrum\Config'
regq "$settings_key" | grep -q C3Dir || fail "the program's settings are not in $settings_key"

# 4. Silent uninstall: nothing of the installer remains, the user's own data does.
wine "$install_u/uninstall.exe" /S
wineserver -w
remaining="$(find "$install_u" 2>/dev/null | head -5 || true)"
[ -z "$remaining" ] || fail "the uninstaller left files behind: $remaining"
[ ! -e "$shortcut_u" ] || fail "the uninstaller left the Start menu shortcut"
for key in "${installer_keys[@]}"; do
  if wine reg query "$key" >/dev/null 2>&1; then fail "the uninstaller left the key $key"; fi
done
if regq "$settings_key" | grep -q C3Dir && [ -f "$data_u/kavelstrum.log" ] && [ -f "$data_u/positions.txt" ]; then
  echo "  uninstalled silently: no file, shortcut or key of the installer remains; the settings key and %LOCALAPPDATA%\\Kavelstrum stay"
else
  fail "the uninstaller removed the user's settings or data"
fi

# 5. Pictures of the installer's pages, the installed window and the uninstaller's choice, in a Wine
# desktop (window frames with their icons). Return presses each page's default button.
desktop_shot() { sleep "${2:-3}"; import -window root "$INSTALLER_TEST/$1.png"; }
press_return() {
  local desktop
  desktop="$(xdotool search --name 'Wine desktop' | head -1)"
  [ -n "$desktop" ] && xdotool windowfocus "$desktop" >/dev/null 2>&1
  xdotool key Return
}
wine explorer /desktop=Setup,1024x768 "$setup_file" >/dev/null 2>&1 &
disown
pages=(welcome licence install-mode folder components)
for page in "${pages[@]}"; do
  desktop_shot "setup-$page" 4
  press_return
done
desktop_shot "setup-finish" 15
press_return  # Finish, with "Start Kavelstrum" ticked
for _ in $(seq 1 60); do
  [ "$(grep -c "Init done" "$log_file" 2>/dev/null)" -ge 2 ] && break
  sleep 1
done
desktop_shot "installed-window" 4
wineserver -k; wineserver -w
wine explorer /desktop=Setup,1024x768 "$install_u/uninstall.exe" >/dev/null 2>&1 &
disown
desktop_shot "uninstall-confirm" 4
press_return
desktop_shot "uninstall-choice" 3
wineserver -k; wineserver -w
echo "  pictures of the installer's pages and of the installed program: $INSTALLER_TEST/*.png"
