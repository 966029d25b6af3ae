; The same assistant as it would be written with NSIS: the same detection
; before the window opens, one page with the mascot, the flags, the two
; language buttons and the stand-alone box, and on OK the same download
; page, opened through explorer. bench/run.sh builds it with makensis and
; times it beside setup.exe; it is not shipped.
;
;   makensis -INPUTCHARSET UTF8 -DBASE_URL=https://host -DARTWORK=DIR -DOUTFILE=FILE peer.nsi
;
; The script is UTF-8; the installer's texts are single-byte (Windows-1252).
Unicode false

!include LogicLib.nsh
!include nsDialogs.nsh

!ifndef BASE_URL | ARTWORK | OUTFILE
    !error "BASE_URL, ARTWORK and OUTFILE must be defined"
!endif

Name "VYN"
Caption "VYN Installation"
OutFile "${OUTFILE}"
Icon "${ARTWORK}/app.ico"
RequestExecutionLevel user
XPStyle off
ShowInstDetails nevershow

!define APP_PATHS "SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\VYNKelmo.exe"
!define SETTINGS_SECTION "077065073078"
!define SETTINGS_KEY "068069070065085076084076065078071085065071069"
!define DANISH 1
!define ENGLISH 2

!define TXT_WELCOME_SHORT_DA "Velkommen til KelmoVYN kalendersetup."
!define TXT_WELCOME_LONG_DA "Velkommen til KelmoVYN kalendersetup.$\r$\nSniffo har fundet en eksisterende version af VYN Zodiamaten. Vi anbefaler, at du opgraderer denne version."
!define TXT_WELCOME_SHORT_EN "Welcome to Kelmovyn Calendar Setup."
!define TXT_WELCOME_LONG_EN "Welcome to Kelmovyn Calendar Setup, the sniffo has determined that the system contains a previous version of VYN. Hence it is recommended that the user upgrade its previous installation."
!define TXT_STANDALONE_DA "Nej tak. Jeg ønsker at installere kalenderen for sig selv - ikke integreret med Zodiamaten."
!define TXT_STANDALONE_EN "No. I wish to install the calendar by itself - not merged with Zodiamat."
!define TXT_PROMPT "Please select the language to continue with the installation."
!define TXT_DESCRIPTION "This application detects the components needed for successful installation and running of Calendar module on your system. Then it helps you in downloading only the required files."
!define TXT_QUIT_DA "Er du sikker på, at du vil afslutte installationen?"
!define TXT_QUIT_EN "Are you sure you want to cancel the installation?"
!define TXT_NO_BROWSER "Setup could not detect an appropriate Web Browser. You will have to download the setup from our web site manually$\r$\n"

; What was found, and the language chosen.
Var existingInstall
Var installDir
Var installedLanguage
Var selectedLanguage
Var windows95
Var needsMdac
Var jetPresent

; The page's controls and pictures.
Var page
Var welcome
Var prompt
Var flagDk
Var flagUk
Var danish
Var english
Var standalone
Var mascotImage
Var flagDkImage
Var flagUkImage

Page custom ShowPage LeavePage

; NSIS wants a section; the work is done by the page, so it stays empty
; and the page of installed files is left out.
!pragma warning disable 8000
Section
SectionEnd

; --- detection, before the window opens ---

; $R0: a path; left with what comes before its last backslash, or whole
; when it has none.
Function DirectoryOf
    StrLen $R1 $R0
    ${Do}
        IntOp $R1 $R1 - 1
        ${If} $R1 < 0
            Return
        ${EndIf}
        StrCpy $R2 $R0 1 $R1
        ${If} $R2 == "\"
            StrCpy $R0 $R0 $R1
            Return
        ${EndIf}
    ${Loop}
FunctionEnd

Function ProbeInstallation
    StrCpy $existingInstall 0
    ClearErrors
    ReadRegStr $R0 HKLM "${APP_PATHS}" "Path"
    ${If} ${Errors}
        ClearErrors
        ReadRegStr $R0 HKLM "${APP_PATHS}" ""
        ${If} ${Errors}
            Return
        ${EndIf}
        Call DirectoryOf
    ${EndIf}
    StrCpy $installDir $R0
    ${IfNot} ${FileExists} "$installDir\VYNKelmo.exe"
        Return
    ${EndIf}
    ${IfNot} ${FileExists} "$installDir\kelmoAppointments.mdb"
        StrCpy $existingInstall 1
    ${EndIf}
FunctionEnd

Function ReadInstalledLanguage
    ClearErrors
    ReadINIStr $R0 "$installDir\vynrg.bin" "${SETTINGS_SECTION}" "${SETTINGS_KEY}"
    ${If} ${Errors}
        StrCpy $R0 "085075"  ; missing: what the main program takes for English
    ${ElseIf} $R0 == ""
        Return
    ${EndIf}
    StrCpy $R0 $R0 2
    ${If} $R0 == "06"  ; the first two characters of "068075", Danish
        StrCpy $selectedLanguage ${DANISH}
    ${Else}
        StrCpy $selectedLanguage ${ENGLISH}
    ${EndIf}
    StrCpy $installedLanguage $selectedLanguage
FunctionEnd

Function ProbePrerequisites
    System::Call "kernel32::GetVersion() i .R0"
    IntOp $R1 $R0 & 0xFF
    IntOp $R2 $R0 >> 8
    IntOp $R2 $R2 & 0xFF
    ${If} $R1 > 4
        Return
    ${EndIf}
    StrCpy $R3 0
    StrCpy $R4 0
    ClearErrors
    ReadRegStr $R5 HKLM "SOFTWARE\Microsoft\DataAccess" "Version"
    ${IfNot} ${Errors}
        System::Call "msvcrt::sscanf(t R5, t '%d.%d.%s', *i .R3, *i .R4, t .R6) i .R7 ?c"
        ${If} $R7 != 3
            StrCpy $R3 0
            StrCpy $R4 0
        ${EndIf}
    ${EndIf}
    ${If} $R3 <= 2
    ${AndIf} $R4 <= 1
        StrCpy $needsMdac 1
    ${Else}
        StrCpy $needsMdac 0
    ${EndIf}
    ${If} $R2 < 10
        StrCpy $windows95 1
    ${EndIf}
FunctionEnd

; Only whether the key opens counts: EnumRegKey fails only when it does not.
Function CheckJet
    ClearErrors
    EnumRegKey $R0 HKLM "SOFTWARE\Microsoft\Jet\4.0" 0
    ${If} ${Errors}
        StrCpy $jetPresent 0
    ${Else}
        StrCpy $jetPresent 1
    ${EndIf}
FunctionEnd

Function .onInit
    StrCpy $installedLanguage ${DANISH}
    StrCpy $selectedLanguage ${ENGLISH}
    StrCpy $windows95 0
    StrCpy $needsMdac 0
    StrCpy $jetPresent 1
    Call ProbeInstallation
    ${If} $existingInstall == 1
        Call ReadInstalledLanguage
    ${EndIf}
    Call ProbePrerequisites
    Call CheckJet
    InitPluginsDir
    File "/oname=$PLUGINSDIR\mascot.bmp" "${ARTWORK}/mascot.bmp"
    File "/oname=$PLUGINSDIR\flag_dk.ico" "${ARTWORK}/flag_dk.ico"
    File "/oname=$PLUGINSDIR\flag_uk.ico" "${ARTWORK}/flag_uk.ico"
FunctionEnd

Function .onUserAbort
    ${If} $selectedLanguage == ${DANISH}
        StrCpy $R0 "${TXT_QUIT_DA}"
    ${Else}
        StrCpy $R0 "${TXT_QUIT_EN}"
    ${EndIf}
    MessageBox MB_YESNO|MB_ICONQUESTION $R0 IDYES +2
    Abort
FunctionEnd

; --- the page ---

Function ShowLanguageControls  ; $R0: ${SW_SHOW} or ${SW_HIDE}
    ShowWindow $flagUk $R0
    ShowWindow $flagDk $R0
    ShowWindow $danish $R0
    ShowWindow $english $R0
    ShowWindow $prompt $R0
FunctionEnd

Function CheckSelectedLanguage
    ${If} $selectedLanguage == ${DANISH}
        ${NSD_Check} $danish
        ${NSD_Uncheck} $english
    ${Else}
        ${NSD_Uncheck} $danish
        ${NSD_Check} $english
    ${EndIf}
FunctionEnd

Function Present
    ${If} $installedLanguage == ${DANISH}
        ${If} $existingInstall == 0
            ${NSD_SetText} $welcome "${TXT_WELCOME_SHORT_DA}"
        ${Else}
            ${NSD_SetText} $welcome "${TXT_WELCOME_LONG_DA}"
            ${NSD_SetText} $danish "Dansk"
            ${NSD_SetText} $english "Engelsk"
            ${NSD_SetText} $standalone "${TXT_STANDALONE_DA}"
            ShowWindow $standalone ${SW_SHOW}
        ${EndIf}
    ${ElseIf} $existingInstall == 0
        ${NSD_SetText} $welcome "${TXT_WELCOME_SHORT_EN}"
    ${Else}
        ${NSD_SetText} $welcome "${TXT_WELCOME_LONG_EN}"
        ${NSD_SetText} $standalone "${TXT_STANDALONE_EN}"
        ShowWindow $standalone ${SW_SHOW}
    ${EndIf}
    Call CheckSelectedLanguage
    ${If} $existingInstall != 0
        StrCpy $R0 ${SW_HIDE}
        Call ShowLanguageControls
    ${EndIf}
FunctionEnd

Function SelectLanguage  ; $R0: ${DANISH} or ${ENGLISH}
    StrCpy $selectedLanguage $R0
    ${If} $R0 == ${DANISH}
        ${NSD_SetText} $welcome "${TXT_WELCOME_SHORT_DA}"
        ${NSD_SetText} $danish "&Dansk"
        ${NSD_SetText} $english "&Engelsk"
        ${NSD_SetText} $standalone "${TXT_STANDALONE_DA}"
    ${Else}
        ${NSD_SetText} $welcome "${TXT_WELCOME_SHORT_EN}"
        ${NSD_SetText} $danish "&Danish"
        ${NSD_SetText} $english "&English"
        ${NSD_SetText} $standalone "${TXT_STANDALONE_EN}"
    ${EndIf}
FunctionEnd

Function OnDanish
    Pop $R9
    StrCpy $R0 ${DANISH}
    Call SelectLanguage
FunctionEnd

Function OnEnglish
    Pop $R9
    StrCpy $R0 ${ENGLISH}
    Call SelectLanguage
FunctionEnd

Function OnStandalone
    Pop $R9
    ${NSD_GetState} $standalone $R1
    ${If} $R1 != ${BST_CHECKED}
        Call Present  ; back to the upgrade
        Return
    ${EndIf}
    ${NSD_GetState} $danish $R1
    ${NSD_GetState} $english $R2
    ${If} $R1 != ${BST_CHECKED}
    ${AndIf} $R2 != ${BST_CHECKED}
        Call CheckSelectedLanguage
    ${EndIf}
    ${NSD_SetText} $welcome "${TXT_WELCOME_SHORT_EN}"
    StrCpy $R0 ${SW_SHOW}
    Call ShowLanguageControls
FunctionEnd

Function ShowPage
    nsDialogs::Create 1018
    Pop $page
    ${If} $page == error
        Abort
    ${EndIf}
    GetDlgItem $R0 $HWNDPARENT 1
    SendMessage $R0 ${WM_SETTEXT} 0 "STR:OK"

    ; The mascot at its own size, centred and clipped by its frame.
    nsDialogs::CreateControl STATIC ${DEFAULT_STYLES}|${SS_BITMAP}|${SS_CENTERIMAGE}|${SS_REALSIZEIMAGE}|${SS_SUNKEN} ${WS_EX_CLIENTEDGE} 0 0 35% 100% ""
    Pop $R0
    ${NSD_SetImage} $R0 "$PLUGINSDIR\mascot.bmp" $mascotImage

    ${NSD_CreateLabel} 38% 0 62% 28u "${TXT_WELCOME_SHORT_EN}"
    Pop $welcome
    ${NSD_AddStyle} $welcome ${SS_CENTER}
    ${NSD_CreateLabel} 38% 30u 62% 18u "${TXT_PROMPT}"
    Pop $prompt
    ${NSD_CreateIcon} 45% 48u 21u 20u ""
    Pop $flagDk
    ${NSD_SetIcon} $flagDk "$PLUGINSDIR\flag_dk.ico" $flagDkImage
    ${NSD_CreateIcon} 78% 48u 21u 20u ""
    Pop $flagUk
    ${NSD_SetIcon} $flagUk "$PLUGINSDIR\flag_uk.ico" $flagUkImage
    ${NSD_CreateFirstRadioButton} 42% 68u 25% 11u "Danish"
    Pop $danish
    ${NSD_OnClick} $danish OnDanish
    ${NSD_CreateAdditionalRadioButton} 74% 68u 25% 11u "English"
    Pop $english
    ${NSD_OnClick} $english OnEnglish
    ${NSD_CreateLabel} 38% 82u 62% 32u "${TXT_DESCRIPTION}"
    Pop $R0
    ${NSD_AddStyle} $R0 ${SS_CENTER}
    ${NSD_CreateCheckBox} 38% 116u 62% 22u "${TXT_STANDALONE_EN}"
    Pop $standalone
    ${NSD_AddStyle} $standalone ${BS_MULTILINE}
    ShowWindow $standalone ${SW_HIDE}
    ${NSD_OnClick} $standalone OnStandalone

    Call Present
    nsDialogs::Show
    ${NSD_FreeImage} $mascotImage
    ${NSD_FreeIcon} $flagDkImage
    ${NSD_FreeIcon} $flagUkImage
FunctionEnd

; --- OK: the package, the page, the browser ---

; $R1: the package's path on the server.
Function ChoosePackage
    ${NSD_GetState} $standalone $R0
    ${If} $existingInstall != 0
    ${AndIf} $R0 != ${BST_CHECKED}
        StrCpy $R1 "upgrade"
    ${ElseIf} $selectedLanguage == ${DANISH}
        StrCpy $R1 "setup_dk"
    ${Else}
        StrCpy $R1 "setup_uk"
    ${EndIf}
    ${If} $windows95 != 0
        StrCpy $R1 "$R1_95"
    ${ElseIf} $needsMdac != 0
        StrCpy $R1 "$R1_mdac"
    ${ElseIf} $jetPresent == 0
        StrCpy $R1 "$R1_jet"
    ${EndIf}
    StrCpy $R1 "/downloads/$R1.exe"
FunctionEnd

Function LeavePage
    Call ChoosePackage
    StrCpy $R1 "${BASE_URL}$R1"
    StrCpy $R2 "$TEMP\zuzerizidirod.html"
    FileOpen $R3 $R2 w
    FileWrite $R3 "<html>$\n<head>$\n<META HTTP-EQUIV=$\"refresh$\" content=$\"1; URL=$R1$\">$\n<title>Calendar Download</title>$\n<script language=$\"javascript$\">$\n</script>$\n</head>$\n<body>$\n<p>Your download will begin in a while... if it fails to start within next 10 seconds please click <a href=$\"$R1$\">$R1</a>.</p>$\n</body>$\n</html>"
    FileClose $R3
    System::Call "shell32::FindExecutableA(t R2, t '', t .R4) i .R5"
    ${If} $R5 > 32
    ${AndIf} $R4 != ""
        ExecShell "open" "$WINDIR\explorer.exe" '"$R2"'
    ${Else}
        System::Call "user32::MessageBoxA(p $HWNDPARENT, t '${TXT_NO_BROWSER}$R1', t 'VYNKelmo Installation', i 0x10) i"
    ${EndIf}
    Quit
FunctionEnd
