# One function per scenario; each runs in a fresh prefix (see lib.sh). A
# step that does not hold makes the driver, and so the scenario, fail.

Q_EN='"Are you sure you want to cancel the installation?"'
Q_DA='"Er du sikker p\xE5, at du vil afslutte installationen?"'
STANDALONE_DA='Nej tak. Jeg \xF8nsker at installere kalenderen for sig selv - ikke integreret med Zodiamaten.'

# Wine gives a message box without a caption of its own the title "Error".

# --- start-up and the close protocol ---

scenario_cancel_then_ok_quits() {
    drive <<EOF2
click IDCANCEL
box $Q_EN "Error" okcancel question
answer ok
exit 0
EOF2
}

scenario_cancel_then_cancel_keeps_dialog() {
    drive <<EOF2
click IDC_DANISH
click IDCANCEL
box $Q_DA "Error" okcancel question
answer cancel
nobox 500
alive
checked IDC_DANISH 1
click IDCANCEL
box $Q_DA "Error" okcancel question
answer ok
exit 0
EOF2
}

scenario_close_box_asks_like_cancel() {
    drive <<EOF2
close
box $Q_EN "Error" okcancel question
answer cancel
alive
close
box $Q_EN "Error" okcancel question
answer ok
exit 0
EOF2
}

scenario_escape_and_enter_do_nothing() {
    drive <<EOF2
key escape
key enter
nobox 800
alive
click IDCANCEL
box $Q_EN "Error" okcancel question
answer ok
exit 0
EOF2
}

scenario_window_and_template() {
    drive <<EOF2
centred
fixedframe
visible IDC_STANDALONE 0
text IDOK "OK"
text IDCANCEL "Cancel"
text IDC_DANISH "Danish"
text IDC_ENGLISH "English"
text IDC_LANGUAGE_PROMPT "Please select the language to continue with the installation."
text IDC_DESCRIPTION "This application detects the components needed for successful installation and running of Calendar module on your system. Then it helps you in downloading only the required files."
text IDC_WELCOME "Velkommen til KelmoVYN kalendersetup."
checked IDC_ENGLISH 1
checked IDC_DANISH 0
visible IDC_FLAG_UK 1
visible IDC_FLAG_DK 1
click IDCANCEL
box $Q_EN "Error" okcancel question
answer ok
exit 0
EOF2
}

# A shortcut set to "Minimised" starts the program with SW_SHOWMINNOACTIVE
# in its STARTUPINFO: the dialog comes up minimised, and still answers the
# close box. Started without a show command, it is not.
scenario_start_minimised() {
    drive <<EOF2
show 7
iconic yes
close
box $Q_EN "Error" okcancel question
answer ok
exit 0
EOF2
    drive <<EOF2
iconic no
click IDCANCEL
box $Q_EN "Error" okcancel question
answer ok
exit 0
EOF2
}

# --- language choice with no installation ---

scenario_language_buttons_switch_texts() {
    drive <<EOF2
checked IDC_ENGLISH 1
click IDC_DANISH
checked IDC_DANISH 1
checked IDC_ENGLISH 0
text IDC_WELCOME "Velkommen til KelmoVYN kalendersetup."
text IDC_DANISH "&Dansk"
text IDCANCEL "A&nnuller"
text IDC_ENGLISH "&Engelsk"
text IDC_STANDALONE "$STANDALONE_DA"
visible IDC_STANDALONE 0
text IDOK "OK"
text IDC_LANGUAGE_PROMPT "Please select the language to continue with the installation."
click IDC_ENGLISH
checked IDC_DANISH 0
checked IDC_ENGLISH 1
text IDC_WELCOME "Welcome to Kelmovyn Calendar Setup."
text IDC_DANISH "&Danish"
text IDCANCEL "Ca&ncel"
text IDC_ENGLISH "&English"
text IDC_STANDALONE "No. I wish to install the calendar by itself - not merged with Zodiamat."
click IDCANCEL
box $Q_EN "Error" okcancel question
answer ok
exit 0
EOF2
}

# --- the download hand-off ---

# OK with a browser associated on a machine without an installation: the
# page is written and opened through explorer, with no message.
ok_opens_page_through_explorer() {  # $1: the program
    drive "$1" <<EOF2
click IDOK
nobox 1500
exit 0
EOF2
    expect_page_for /downloads/setup_uk_jet.exe
    expect_explorer_opened "$(page_windows_path)"
}

# A downloads folder with DLLs planted beside the program, named like those
# the dialog and the shell calls load; Wine is told to prefer such copies.
# Wine's own loader resolves some DLLs outside the program's say, so they
# are not planted: version.dll and sechost.dll are loaded at process start
# by Wine's own gdi32 and advapi32, before any of the program's code runs,
# and Wine's imm32 delay-loads ole32 (and with it combase and rpcrt4) by
# the classic search order whatever the process's default DLL directories
# are. On Windows none of these is imported by the program or its system
# DLLs that way, or they are known DLLs, which are never searched for.
PLANTED_DLLS="uxtheme shell32 shlwapi shcore"

plant_canaries() {
    local folder="$WINEPREFIX/drive_c/downloads"
    mkdir -p "$folder"
    cp "$SETUP_EXE" "$SETUP_WIN32_DIR/canary_probe.exe" "$folder/"
    for name in $PLANTED_DLLS; do cp "$SETUP_WIN32_DIR/canary.dll" "$folder/$name.dll"; done
    export WINEDLLOVERRIDES="mscoree,mshtml=;$(echo $PLANTED_DLLS | tr ' ' ,)=n,b"
}

loaded_canaries() { (cd "$WINEPREFIX/drive_c/downloads" && ls -- *.loaded 2>/dev/null) || true; }

scenario_planted_dlls_never_loaded() {
    associate_html
    plant_canaries
    local before; before=$(snapshot)
    ok_opens_page_through_explorer 'C:\downloads\setup.exe'
    [ -z "$(loaded_canaries)" ] || fail "setup.exe loaded planted DLLs: $(loaded_canaries)"
    expect_only_page_changed "$before"
    # The same folder, searched the classic way, does give up every canary:
    # their absence above is the program's doing.
    wine 'C:\downloads\canary_probe.exe' $(for name in $PLANTED_DLLS; do echo "$name.dll"; done)
    wineserver -w
    local expected; expected=$(for name in $PLANTED_DLLS; do echo "$name.dll.loaded"; done | sort)
    [ "$(loaded_canaries | sort)" = "$expected" ] || fail "the probe found only: $(loaded_canaries)"
}

scenario_ok_opens_page_through_explorer() {
    associate_html
    local before; before=$(snapshot)
    ok_opens_page_through_explorer 'C:\setup.exe'
    expect_only_page_changed "$before"
}

scenario_no_browser_shows_address() {
    local before; before=$(snapshot)
    drive <<EOF2
click IDC_DANISH
click IDOK
box "${NO_BROWSER}${BASE_URL}/downloads/setup_dk_jet.exe" "VYNKelmo Installation" ok error
answer ok
exit 0
EOF2
    expect_page_for /downloads/setup_dk_jet.exe
    expect_explorer_not_started
    expect_only_page_changed "$before"
}

scenario_earlier_longer_page_replaced() {
    associate_html
    head -c 5000 /dev/zero | tr '\0' 'x' >"$(page_file)"
    drive <<EOF2
click IDOK
exit 0
EOF2
    expect_page_for /downloads/setup_uk_jet.exe
}

scenario_temp_with_space_and_comma() {
    associate_html
    mkdir -p "$(drive_c)/Temp Anne, Marie"
    drive_with_temp 'C:\Temp Anne, Marie' <<EOF2
click IDOK
exit 0
EOF2
    cmp -s <(expected_page "$BASE_URL/downloads/setup_uk_jet.exe") "$(drive_c)/Temp Anne, Marie/zuzerizidirod.html" \
        || fail "page not written"
    expect_explorer_opened 'C:\Temp Anne, Marie\zuzerizidirod.html'
}

scenario_missing_temp_shows_address() {
    associate_html
    drive_with_temp 'C:\does\not\exist' <<EOF2
click IDOK
box "${NO_BROWSER}${BASE_URL}/downloads/setup_uk_jet.exe" "VYNKelmo Installation" ok error
answer ok
exit 0
EOF2
    [ ! -e "$(drive_c)/does" ] || fail "something was created"
    expect_explorer_not_started
}

scenario_page_in_use_shows_address_and_keeps_old() {
    associate_html
    # A directory where the page would go: it cannot be written.
    mkdir -p "$(page_file)"
    drive <<EOF2
click IDOK
box "${NO_BROWSER}${BASE_URL}/downloads/setup_uk_jet.exe" "VYNKelmo Installation" ok error
answer ok
exit 0
EOF2
    [ -d "$(page_file)" ] || fail "the directory was replaced"
    expect_explorer_not_started
}

# --- detection ---

scenario_danish_installation_upgrade() {
    seed_installation 068075
    seed_jet
    local before; before=$(snapshot)
    drive <<EOF2
text IDC_WELCOME "$WELCOME_LONG_DA"
text IDCANCEL "A&nnuller"
text IDC_STANDALONE "$STANDALONE_DA"
visible IDC_STANDALONE 1
visible IDC_DANISH 0
visible IDC_FLAG_UK 0
visible IDC_LANGUAGE_PROMPT 0
click IDOK
box "${NO_BROWSER}${BASE_URL}/downloads/upgrade.exe" "VYNKelmo Installation" ok error
answer ok
exit 0
EOF2
    expect_page_for /downloads/upgrade.exe
    expect_only_page_changed "$before"
}

scenario_danish_installation_standalone() {
    seed_installation 068075
    seed_jet
    drive <<EOF2
click IDC_STANDALONE
text IDC_WELCOME "Welcome to Kelmovyn Calendar Setup."
text IDC_DANISH "Dansk"
text IDC_ENGLISH "Engelsk"
visible IDC_DANISH 1
checked IDC_DANISH 1
checked IDC_ENGLISH 0
click IDOK
box "${NO_BROWSER}${BASE_URL}/downloads/setup_dk.exe" "VYNKelmo Installation" ok error
answer ok
exit 0
EOF2
}

scenario_english_installation_danish_then_back() {
    seed_installation 085075
    drive <<EOF2
text IDC_WELCOME "Welcome to Kelmovyn Calendar Setup, the sniffo has determined that the system contains a previous version of VYN. Hence it is recommended that the user upgrade its previous installation."
text IDCANCEL "Cancel"
click IDC_STANDALONE
text IDC_DANISH "Danish"
checked IDC_ENGLISH 1
click IDC_DANISH
click IDC_STANDALONE
visible IDC_DANISH 0
text IDCANCEL "A&nnuller"
text IDC_DANISH "&Dansk"
text IDC_ENGLISH "&Engelsk"
checked IDC_DANISH 1
click IDCANCEL
box $Q_DA "Error" okcancel question
answer ok
exit 0
EOF2
}

scenario_installation_with_database_is_no_upgrade() {
    seed_installation 068075
    : >"$(drive_c)/VYN/kelmoAppointments.mdb"
    drive <<EOF2
text IDC_WELCOME "Velkommen til KelmoVYN kalendersetup."
visible IDC_STANDALONE 0
click IDOK
box "${NO_BROWSER}${BASE_URL}/downloads/setup_uk_jet.exe" "VYNKelmo Installation" ok error
answer ok
exit 0
EOF2
}

scenario_unterminated_binary_path() {
    mkdir -p "$(drive_c)/VYN"
    : >"$(drive_c)/VYN/VYNKelmo.exe"
    # "C:\VYN" as raw bytes with no terminator.
    seed_registry <<'REG'
[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\VYNKelmo.exe]
"Path"=hex:43,3a,5c,56,59,4e
REG
    drive <<EOF2
text IDC_WELCOME "Welcome to Kelmovyn Calendar Setup, the sniffo has determined that the system contains a previous version of VYN. Hence it is recommended that the user upgrade its previous installation."
click IDOK
box "${NO_BROWSER}${BASE_URL}/downloads/upgrade_jet.exe" "VYNKelmo Installation" ok error
answer ok
exit 0
EOF2
}

scenario_path_too_long_falls_back_to_default() {
    mkdir -p "$(drive_c)/VYN"
    : >"$(drive_c)/VYN/VYNKelmo.exe"
    local long; long=$(printf 'C:\\\\%0252d' 0)
    seed_registry <<REG
[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VYNKelmo.exe]
@="C:\\\\VYN\\\\VYNKelmo.exe"
"Path"="$long"
REG
    drive <<EOF2
visible IDC_STANDALONE 1
click IDOK
box "${NO_BROWSER}${BASE_URL}/downloads/upgrade_jet.exe" "VYNKelmo Installation" ok error
answer ok
exit 0
EOF2
}

ok_gives_package() {  # $1: path the page must name
    drive <<EOF2
click IDOK
box "${NO_BROWSER}${BASE_URL}$1" "VYNKelmo Installation" ok error
answer ok
exit 0
EOF2
    expect_page_for "$1"
}

# The 32-bit program reads the registry's 32-bit view only: what a 64-bit
# program registered in its own view is not there for it. (App Paths is
# shared by both views, so the views are told apart with Jet and the
# data-access components, whose keys are not.)
scenario_jet_in_the_64_bit_view_is_not_seen() {
    seed_registry 64 <<'REG'
[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Jet\4.0]
REG
    hive_has_key 'Software\\Microsoft\\Jet\\4.0' || fail "Jet was not seeded in the 64-bit view"
    ! hive_has_key 'Software\\Wow6432Node\\Microsoft\\Jet\\4.0' || fail "Jet is in the 32-bit view too"
    ok_gives_package /downloads/setup_uk_jet.exe
    seed_jet
    hive_has_key 'Software\\Wow6432Node\\Microsoft\\Jet\\4.0' || fail "Jet was not seeded in the 32-bit view"
    ok_gives_package /downloads/setup_uk.exe
}

scenario_components_in_the_64_bit_view_are_not_seen() {
    set_windows_version win98
    seed_jet
    seed_registry 64 <<'REG'
[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\DataAccess]
"Version"="2.5.1"
REG
    ok_gives_package /downloads/setup_uk_mdac.exe
}

# Wine enumerates values sorted by name, the default value first (Windows
# keeps the order they were stored in), so "Path" follows the default and
# the fillers: with N-1 fillers it is the value at index N.
seed_path_at_index() {
    seed_installation 068075
    seed_jet
    {
        echo '[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\VYNKelmo.exe]'
        for i in $(seq 1 $(($1 - 1))); do printf '"Filler%03d"="x"\n' "$i"; done
    } | seed_registry
}

scenario_path_at_index_99_is_read() { seed_path_at_index 99; ok_gives_package /downloads/upgrade.exe; }
# Past the hundred values examined the default value decides, and it names
# a folder without the program.
scenario_path_at_index_100_is_not_read() { seed_path_at_index 100; ok_gives_package /downloads/setup_uk.exe; }

scenario_win95_package() { set_windows_version win95; seed_jet; seed_components 2.5.1; ok_gives_package /downloads/setup_uk_95.exe; }
scenario_win98_old_components() { set_windows_version win98; seed_jet; seed_components 2.0.1; ok_gives_package /downloads/setup_uk_mdac.exe; }
scenario_win98_components_1_5_too_old() { set_windows_version win98; seed_jet; seed_components 1.5.1; ok_gives_package /downloads/setup_uk_mdac.exe; }
scenario_win98_new_components() { set_windows_version win98; seed_jet; seed_components 2.5.1; ok_gives_package /downloads/setup_uk.exe; }
# The minor version is decimal places, as the components' releases write it:
# every 2.1 (2.10, a service pack's 2.12, SP2's 2.1.2) is too old, 2.5 and
# 2.8 SP1 are not. Windows 98 and Me, where the components decide alone.
components_as_releases_write_them() {  # $1: Windows version
    set_windows_version "$1"
    seed_jet
    local row
    for row in 2.10.3513.2:setup_uk_mdac.exe 2.12.4202.3:setup_uk_mdac.exe \
        2.1.2.4202.3:setup_uk_mdac.exe 2.50.4403.12:setup_uk.exe 2.81.1117.6:setup_uk.exe; do
        seed_components "${row%%:*}"
        ok_gives_package "/downloads/${row#*:}"
        echo "Version ${row%%:*} on $1: ${row#*:}"
    done
}
scenario_win98_components_as_releases_write_them() { components_as_releases_write_them win98; }
scenario_winme_components_as_releases_write_them() { components_as_releases_write_them winme; }
scenario_winme_garbage_version() { set_windows_version winme; seed_jet; seed_components 'x.y'; ok_gives_package /downloads/setup_uk_mdac.exe; }
scenario_nt40_is_95_class() { set_windows_version nt40; seed_components 3.0.1; ok_gives_package /downloads/setup_uk_95.exe; }
scenario_win2k_ignores_components() { set_windows_version win2k; seed_jet; seed_components 1.0.0; ok_gives_package /downloads/setup_uk.exe; }

# --- the dialog's font and whether its texts fit ---

FONT_STEP='font "MS Sans Serif" 13'

scenario_texts_fit_without_installation() {
    drive <<EOF2
$FONT_STEP
fits
click IDC_DANISH
checked IDC_DANISH 1
fits
click IDC_ENGLISH
checked IDC_ENGLISH 1
fits
click IDCANCEL
box $Q_EN "Error" okcancel question
answer ok
exit 0
EOF2
}

# Upgrade mode, the stand-alone box checked (language buttons back, each
# clicked, English last) and cleared again.
fits_with_installation() {  # $1: language token
    seed_installation "$1"
    drive <<EOF2
$FONT_STEP
visible IDC_STANDALONE 1
fits
click IDC_STANDALONE
checked IDC_STANDALONE 1
fits
click IDC_DANISH
fits
click IDC_ENGLISH
fits
click IDC_STANDALONE
checked IDC_STANDALONE 0
fits
click IDCANCEL
box $Q_EN "Error" okcancel question
answer ok
exit 0
EOF2
}

scenario_texts_fit_danish_installation() { fits_with_installation 068075; }
scenario_texts_fit_english_installation() { fits_with_installation 085075; }

# Expects the driver to fail on the steps given (stdin) with a message
# holding the text given.
expect_driver_failure() {  # $1: part of the message
    local out
    if out=$(drive); then fail "the driver passed; wanted: $1"; fi
    grep -qF -- "$1" <<<"$out" || fail "the driver said: $out; wanted: $1"
}

# Without Windows' bitmap font Wine draws the dialog in a wider TrueType
# stand-in: both checks must then fail, and the long Danish greeting no
# longer fits its control.
scenario_font_and_fit_checks_fail_without_windows_font() {
    local font
    for font in /usr/share/wine/fonts/*; do
        [ "$(basename "$font")" = marlett.ttf ] || rm -f "$(drive_c)/windows/Fonts/$(basename "$font")"
    done
    seed_installation 068075
    expect_driver_failure 'face of the font "MS Sans Serif"' <<<"$FONT_STEP"
    expect_driver_failure 'texts cut: IDC_WELCOME needs 72 pixels (6 lines of 12), has 62' <<<'fits'
}

# --- clicks queued behind OK ---

# OK clicked twice before the program looks: one hand-off, one page, one
# explorer.
scenario_ok_twice_opens_page_once() {
    associate_html
    local before; before=$(snapshot)
    drive <<EOF2
clicks IDOK IDOK
nobox 1500
exit 0
EOF2
    expect_page_for /downloads/setup_uk_jet.exe
    expect_explorer_opened "$(page_windows_path)" 1
    expect_only_page_changed "$before"
}

# Without a browser, two clicks queued back to back, OK among them: one
# address box, nothing stacked on it, nothing after it.
queued_clicks_show_one_address_box() {  # $1: the two controls clicked
    local before; before=$(snapshot)
    drive <<EOF2
clicks $1
box "${NO_BROWSER}${BASE_URL}/downloads/setup_uk_jet.exe" "VYNKelmo Installation" ok error
answer ok
nobox 1500
exit 0
EOF2
    expect_page_for /downloads/setup_uk_jet.exe
    expect_explorer_not_started
    expect_only_page_changed "$before"
}

scenario_ok_twice_without_browser_one_box() { queued_clicks_show_one_address_box "IDOK IDOK"; }
# Cancel's question is still queued when OK starts the hand-off: no
# question over the address or after it.
scenario_cancel_then_ok_queued_shows_address_only() { queued_clicks_show_one_address_box "IDCANCEL IDOK"; }

# --- the driver itself ---

# A malformed script is refused, naming its line, before setup.exe starts.
scenario_driver_rejects_malformed_steps() {
    local script message
    while IFS='|' read -r script message; do
        printf '%b\n' "$script" | expect_driver_failure "$message"
    done <<'CASES'
click|line 1: click wants 1 word(s) after it, got 0
alive\nclick IDC_NOPE|line 2: click: unknown control IDC_NOPE
click IDOK\nfrobnicate IDOK|line 2: unknown step frobnicate
box "text" "caption" ok|line 1: box wants 4 word(s) after it, got 3
text IDC_WELCOME "no end|line 1: a quoted word is not closed
text IDC_WELCOME "\\x4"|line 1: \x wants two hex digits
visible IDOK yes|line 1: visible: yes is not 0 or 1
nobox soon|line 1: nobox: soon is not a number
iconic maybe|line 1: iconic: maybe is not yes or no
alive\nshow 7|line 2: show must come before every other step
CASES
    # Had a step run before the script was read through, the OK of the
    # third case would have written the page.
    [ ! -e "$(page_file)" ] || fail "setup.exe ran"
}
