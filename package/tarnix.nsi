; Tarnix's setup program, built by makensis from the files of a build:
;   makensis -DVERSION=1.2.3 -DPROGRAM=<folder of tarnix.exe, tarnix-board.exe,
;            keep-tarnix-running.exe, libmodbus.dll and libmodbus-COPYING.LESSER.txt>
;            -DMANUAL=<manual.html> -DOUTFILE=<setup.exe> [-DWIN64] package/tarnix.nsi
; The manual is docs/manual.md made into one page by pandoc.
; The release is 32-bit; WIN64 builds the same setup for the 64-bit test build.
;
; It asks for what Tarnix needs and nothing more: the program's folder, the
; folder for the CSV files (Tarnix's Start in folder), the poll interval, the
; historian's address and station name, the Modbus TCP server's port, how
; many days of files Tarnix keeps, the unit its windows show temperatures in
; (the files keep Fahrenheit), how a person is told of alarms and failures
; (the web hook whose address the user's TARNIX_NOTIFY_URL holds, a program of
; the plant's own), and whether Tarnix starts with
; Windows through keep-tarnix-running.exe. The same choices can be given on
; the command line, for IT to run it without a window:
;   Tarnix-1.2.3-setup.exe /S /DATA=D:\Tarnix data /I=30 /AUTOSTART=1
;       [/H=http://historian:8086/write?db=plant] [/STATION=Kiln-3] [/MODBUS=502]
;       [/KEEP=365] [/UNIT=C] [/NOTIFY=1] [/PROGRAM=C:\Plant\tell.cmd] [/D=C:\Tarnix]
; (/D= comes last and stands without quotes; a value with blanks may stand
; in quotes or without them.) The exit code is 0 when it
; worked and 2 when a choice was refused or the setup failed.
;
; No value becomes a command or another argument: each reaches Tarnix's
; shortcuts quoted as Windows splits arguments, and the restart recipe hands
; them on as they stand, read by no shell. The data folder is judged by the
; folder it really is ("C:\T\..\T", "C:\PROGRA~1"), and every user is given
; the right to write into it only where the setup made it or it holds nothing
; but Tarnix's files.
;
; It writes the program's folder, the Start-menu and Startup shortcuts, the
; uninstall entry (which also keeps the choices, for the next setup) and the
; data folder; the uninstaller removes all of it but the data folder, and
; refuses while Tarnix runs from the program's folder.

Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!ifndef VERSION | PROGRAM | MANUAL | OUTFILE
  !error "VERSION, PROGRAM, MANUAL and OUTFILE must be defined"
!endif
!ifdef WIN64
  Target amd64-unicode
  !define PROGRAM_FILES "$PROGRAMFILES64"
!else
  Target x86-unicode
  !define PROGRAM_FILES "$PROGRAMFILES"
!endif

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "nsDialogs.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarnix"
!define DEFAULT_INTERVAL "10"
; Tarnix's longest interval: its milliseconds fit the timer's 32-bit count.
!define LONGEST_INTERVAL 4294967
; The exit code of a refused choice or a failed setup.
!define SETUP_FAILED 2
; The well-known name of the Users group, whatever the system's language.
!define USERS_GROUP "*S-1-5-32-545"

Name "Tarnix ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "${PROGRAM_FILES}\Tarnix"
BrandingText "Tarnix ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

Var DataFolder
Var Interval
Var Historian
Var Station
Var Modbus
Var KeepDays
Var Unit
Var NotifyHook
Var NotifyProgram
Var AutoStart
; Why a choice was refused, or empty.
Var Refusal
; 1 when an argument was longer than a choice can hold: it is refused, not cut.
Var TooLong
; The arguments of Tarnix's shortcuts, each quoted.
Var Arguments
; The program's folder /D= gives, or empty; the folder of the Tarnix installed
; before, when the program moves from there.
Var GivenProgramFolder
Var OldProgramFolder

; The pages' fields.
Var DataField
Var IntervalField
Var HistorianField
Var StationField
Var ModbusField
Var KeepField
Var CelsiusBox
Var NotifyHookBox
Var NotifyProgramField
Var AutoStartBox

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
Page custom DataPage DataPageLeave
Page custom OptionsPage OptionsPageLeave
Page custom NotifyPage NotifyPageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; ---------------------------------------------------------------------------
; Text helpers.

; Whether the text on the stack holds any character of the set on the stack
; (pushed after the text); leaves 1 or 0 on the stack.
Function HoldsAnyOf
  Exch $1  ; the set
  Exch
  Exch $0  ; the text
  Push $2
  Push $3
  Push $4
  StrCpy $2 0
  StrCpy $4 0
  ${Do}
    StrCpy $3 $0 1 $2
    ${If} $3 == ""
      ${Break}
    ${EndIf}
    Push $5
    Push $6
    StrCpy $5 0
    ${Do}
      StrCpy $6 $1 1 $5
      ${If} $6 == ""
        ${Break}
      ${EndIf}
      ${If} $6 S== $3
        StrCpy $4 1
        ${Break}
      ${EndIf}
      IntOp $5 $5 + 1
    ${Loop}
    Pop $6
    Pop $5
    ${If} $4 == 1
      ${Break}
    ${EndIf}
    IntOp $2 $2 + 1
  ${Loop}
  StrCpy $1 $4
  Pop $4
  Pop $3
  Pop $2
  Pop $0
  Exch $1
FunctionEnd

!macro HoldsAnyOf RESULT TEXT SET
  Push `${TEXT}`
  Push `${SET}`
  Call HoldsAnyOf
  Pop ${RESULT}
!macroend

; The argument on the stack quoted as the C library and CommandLineToArgvW
; read it back: in quotes, a quote escaped with a backslash, and the
; backslashes before a quote or the closing quote doubled.
Function QuoteArgument
  Exch $0  ; the argument
  Push $1  ; the quoted text
  Push $2  ; the position
  Push $3  ; the character
  Push $4  ; backslashes waiting
  StrCpy $1 '"'
  StrCpy $2 0
  StrCpy $4 ""
  ${Do}
    StrCpy $3 $0 1 $2
    ${If} $3 == ""
      ${Break}
    ${EndIf}
    ${If} $3 == "\"
      StrCpy $4 "$4\"
    ${ElseIf} $3 == '"'
      StrCpy $1 '$1$4$4\"'
      StrCpy $4 ""
    ${Else}
      StrCpy $1 "$1$4$3"
      StrCpy $4 ""
    ${EndIf}
    IntOp $2 $2 + 1
  ${Loop}
  StrCpy $0 '$1$4$4"'
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

!macro AddArgument ARGUMENT
  Push `${ARGUMENT}`
  Call QuoteArgument
  Pop $0
  ${If} $Arguments == ""
    StrCpy $Arguments $0
  ${Else}
    StrCpy $Arguments "$Arguments $0"
  ${EndIf}
!macroend

; The folder on the stack as the folder it really is: made whole (".", "..",
; "/", repeated separators), without a closing backslash (a drive's root keeps
; its one), and its long form as far as it exists ("C:\PROGRA~1" is
; "C:\Program Files"); empty when it cannot be made whole.
Function NormalFolder
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  System::Call 'kernel32::GetFullPathNameW(w r0, i ${NSIS_MAX_STRLEN}, w .r1, p 0) i .r2'
  ${If} $2 = 0
  ${OrIf} $2 >= ${NSIS_MAX_STRLEN}
    StrCpy $0 ""
  ${Else}
    StrCpy $0 $1
    ${Do}
      StrCpy $2 $0 1 -1
      StrLen $3 $0
      ${If} $2 != "\"
      ${OrIf} $3 <= 3
        ${Break}
      ${EndIf}
      StrCpy $0 $0 -1
    ${Loop}
    ; The long form of the longest part that is there, the rest after it.
    StrCpy $3 ""
    ${Do}
      System::Call 'kernel32::GetLongPathNameW(w r0, w .r1, i ${NSIS_MAX_STRLEN}) i .r2'
      ${If} $2 > 0
      ${AndIf} $2 < ${NSIS_MAX_STRLEN}
        ; A root's long form ends in its backslash; the rest starts with one.
        StrCpy $2 $1 1 -1
        ${If} $2 == "\"
          StrCpy $3 $3 "" 1
        ${EndIf}
        StrCpy $0 "$1$3"
        ${Break}
      ${EndIf}
      ${GetParent} $0 $4
      ${If} $4 == ""
      ${OrIf} $4 == $0
        StrCpy $0 "$0$3"
        ${Break}
      ${EndIf}
      ${GetFileName} $0 $2
      StrCpy $3 "\$2$3"
      StrCpy $0 $4
      ; A drive's root keeps its backslash.
      StrLen $2 $0
      ${If} $2 = 2
        StrCpy $0 "$0\"
      ${EndIf}
    ${Loop}
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

!macro NormalFolder RESULT FOLDER
  Push `${FOLDER}`
  Call NormalFolder
  Pop ${RESULT}
!macroend

; Whether the folder (normal) is the other (normal) or lies inside it; leaves
; 1 or 0 on the stack (pushed: the folder, then the other).
Function IsWithin
  Exch $1  ; the other
  Exch
  Exch $0  ; the folder
  Push $2
  Push $3
  StrCpy $2 0
  ${If} $0 == $1
    StrCpy $2 1
  ${Else}
    StrCpy $3 $1 1 -1
    ${If} $3 != "\"
      StrCpy $1 "$1\"
    ${EndIf}
    StrLen $3 $1
    StrCpy $3 $0 $3
    ${If} $3 == $1
      StrCpy $2 1
    ${EndIf}
  ${EndIf}
  StrCpy $1 $2
  Pop $3
  Pop $2
  Pop $0
  Exch $1
FunctionEnd

!macro IsWithin RESULT FOLDER OTHER
  Push `${FOLDER}`
  Push `${OTHER}`
  Call IsWithin
  Pop ${RESULT}
!macroend

; Whether the folder (normal) is a drive's root or a share's (\\server\share);
; leaves 1 or 0 on the stack.
Function IsRoot
  Exch $0
  Push $1
  Push $2
  Push $3
  StrLen $1 $0
  ${If} $1 <= 3
    StrCpy $0 1
  ${Else}
    StrCpy $1 $0 2
    ${If} $1 == "\\"
      ; A share's root has no backslash after its share's name.
      StrCpy $1 $0 "" 2
      StrCpy $2 0
      StrCpy $3 0
      ${Do}
        StrCpy $0 $1 1 $2
        ${If} $0 == ""
          ${Break}
        ${EndIf}
        ${If} $0 == "\"
          IntOp $3 $3 + 1
        ${EndIf}
        IntOp $2 $2 + 1
      ${Loop}
      ${If} $3 <= 1
        StrCpy $0 1
      ${Else}
        StrCpy $0 0
      ${EndIf}
    ${Else}
      StrCpy $0 0
    ${EndIf}
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Whether the text on the stack holds two "%" or more (a shortcut would read
; "%name%" as a variable of the user's); leaves 1 or 0 on the stack.
Function HoldsVariable
  Exch $0
  Push $1
  Push $2
  Push $3
  StrCpy $1 0
  StrCpy $3 0
  ${Do}
    StrCpy $2 $0 1 $1
    ${If} $2 == ""
      ${Break}
    ${EndIf}
    ${If} $2 == "%"
      IntOp $3 $3 + 1
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
  ${If} $3 >= 2
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Whether the folder holds nothing but Tarnix's own files (its hourly files,
; records and channel file; no folder); leaves 1 or 0 on the stack.
Function HoldsOnlyTarnixFiles
  Exch $0  ; the folder
  Push $1  ; the search
  Push $2  ; a name in it
  Push $3  ; the answer
  Push $4
  StrCpy $3 1
  FindFirst $1 $2 "$0\*"
  ${DoWhile} $2 != ""
    ; Tarnix's mark of a run that did not end with a close is its own too.
    ${If} $2 != "."
    ${AndIf} $2 != ".."
    ${AndIf} $2 != "Tarnix running.txt"
      StrCpy $4 $2 "" -4
      ${If} ${FileExists} "$0\$2\*.*"
      ${OrIf} $4 != ".csv"
        StrCpy $3 0
      ${Else}
        StrCpy $4 $2 10
        ${If} $4 != "Tarnix TC "
          StrCpy $4 $2 14
          ${If} $4 != "Tarnix events "
          ${AndIf} $4 != "Tarnix alarms "
          ${AndIf} $2 != "Tarnix channels.csv"
            StrCpy $3 0
          ${EndIf}
        ${EndIf}
      ${EndIf}
    ${EndIf}
    ${If} $3 == 0
      ${Break}
    ${EndIf}
    FindNext $1 $2
  ${Loop}
  FindClose $1
  StrCpy $0 $3
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Whether a program of Tarnix's runs from the folder on the stack: a running
; program's file cannot be opened for writing. Leaves 1 or 0 on the stack.
!macro ProgramRunsFunction UN
Function ${UN}ProgramRuns
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  StrCpy $3 0
  ${ForEach} $2 0 2 + 1
    ${Select} $2
      ${Case} 0
        StrCpy $1 "$0\tarnix.exe"
      ${Case} 1
        StrCpy $1 "$0\tarnix-board.exe"
      ${Case} 2
        StrCpy $1 "$0\keep-tarnix-running.exe"
    ${EndSelect}
    ; GENERIC_WRITE, no sharing, OPEN_EXISTING.
    System::Call 'kernel32::CreateFileW(w r1, i 0x40000000, i 0, p 0, i 3, i 0x80, p 0) p .r1 ?e'
    Pop $4
    ${If} $1 P<> -1
      System::Call 'kernel32::CloseHandle(p r1)'
    ${ElseIf} $4 = 32
      StrCpy $3 1
      ${Break}
    ${EndIf}
  ${Next}
  StrCpy $0 $3
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro ProgramRunsFunction ""
!insertmacro ProgramRunsFunction "un."

; Removes the program's files from FOLDER, nothing else.
!macro RemoveProgramFiles FOLDER
  Delete "${FOLDER}\tarnix.exe"
  Delete "${FOLDER}\tarnix-board.exe"
  Delete "${FOLDER}\keep-tarnix-running.exe"
  Delete "${FOLDER}\keep-tarnix-running.cmd"
  Delete "${FOLDER}\libmodbus.dll"
  Delete "${FOLDER}\libmodbus-COPYING.LESSER.txt"
  Delete "${FOLDER}\manual.html"
  Delete "${FOLDER}\uninstall.exe"
!macroend

; ---------------------------------------------------------------------------
; The choices: from the last setup, then from the command line; checked.

Function .onInit
  SetShellVarContext all
!ifdef WIN64
  SetRegView 64
!endif
  ; The last setup's choices, or the defaults.
  ReadRegStr $OldProgramFolder HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $DataFolder HKLM "${UNINSTALL_KEY}" "DataFolder"
  ${If} $DataFolder == ""
    StrCpy $DataFolder "$APPDATA\Tarnix"
  ${EndIf}
  ReadRegStr $Interval HKLM "${UNINSTALL_KEY}" "PollInterval"
  ${If} $Interval == ""
    StrCpy $Interval "${DEFAULT_INTERVAL}"
  ${EndIf}
  ReadRegStr $Historian HKLM "${UNINSTALL_KEY}" "Historian"
  ReadRegStr $Station HKLM "${UNINSTALL_KEY}" "Station"
  ReadRegStr $Modbus HKLM "${UNINSTALL_KEY}" "Modbus"
  ReadRegStr $KeepDays HKLM "${UNINSTALL_KEY}" "KeepDays"
  ReadRegStr $Unit HKLM "${UNINSTALL_KEY}" "Unit"
  ReadRegStr $NotifyHook HKLM "${UNINSTALL_KEY}" "NotifyHook"
  ${If} $NotifyHook == ""
    StrCpy $NotifyHook 0
  ${EndIf}
  ReadRegStr $NotifyProgram HKLM "${UNINSTALL_KEY}" "NotifyProgram"
  ReadRegStr $AutoStart HKLM "${UNINSTALL_KEY}" "AutoStart"
  ${If} $AutoStart == ""
    StrCpy $AutoStart 0
  ${EndIf}

  ; The command line's, over them. A program's folder /D= gives moves the
  ; program there; without one it stays where it was.
  Call ReadSwitches
  ${If} $GivenProgramFolder == ""
  ${AndIf} $OldProgramFolder != ""
    StrCpy $INSTDIR $OldProgramFolder
  ${EndIf}

  ; Without a window, a refused choice ends the setup before it writes
  ; anything; the exit code says so.
  ${If} ${Silent}
    Call CheckChoices
    ${If} $Refusal != ""
      SetErrorLevel ${SETUP_FAILED}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; The command line's choices, read as Windows splits a command line into
; arguments (CommandLineToArgvW, as Tarnix reads its own): "/DATA=D:\Tarnix
; data" in quotes and /DATA=D:\Tarnix data without them both name that
; folder. The names are matched without regard to case; /S and /D= are
; makensis's own (/D= is read here too, to tell it was given at all: a
; relative one the installer itself would pass over in silence).
Function ReadSwitches
  System::Call 'kernel32::GetCommandLineW() p .r0'
  System::Call 'shell32::CommandLineToArgvW(p r0, *i .r1) p .r2'
  ${If} $2 P= 0
    Return
  ${EndIf}
  ; An argument without quotes and with blanks (/DATA=D:\Tarnix data) is
  ; taken up to the next one that starts with a slash.
  StrCpy $R1 ""  ; the switch being read
  StrCpy $R2 ""  ; its value so far
  StrCpy $3 1
  ${DoWhile} $3 < $1
    IntOp $4 $3 * ${NSIS_PTR_SIZE}
    IntPtrOp $4 $2 + $4
    System::Call '*$4(p .r5)'
    System::Call 'kernel32::lstrlenW(p r5) i .r7'
    ${If} $7 >= ${NSIS_MAX_STRLEN}
      StrCpy $TooLong 1
    ${EndIf}
    System::Call '*$5(&w${NSIS_MAX_STRLEN} .r6)'
    StrCpy $7 $6 1
    ${If} $7 == "/"
      Call TakeSwitch
      StrCpy $R1 ""
      StrCpy $R2 ""
      ${ForEach} $8 0 10 + 1
        ${Select} $8
          ${Case} 0
            StrCpy $9 "/DATA="
          ${Case} 1
            StrCpy $9 "/I="
          ${Case} 2
            StrCpy $9 "/H="
          ${Case} 3
            StrCpy $9 "/STATION="
          ${Case} 4
            StrCpy $9 "/AUTOSTART="
          ${Case} 5
            StrCpy $9 "/MODBUS="
          ${Case} 6
            StrCpy $9 "/KEEP="
          ${Case} 7
            StrCpy $9 "/UNIT="
          ${Case} 8
            StrCpy $9 "/NOTIFY="
          ${Case} 9
            StrCpy $9 "/PROGRAM="
          ${Case} 10
            StrCpy $9 "/D="
        ${EndSelect}
        StrLen $R3 $9
        StrCpy $R4 $6 $R3
        ${If} $R4 == $9
          StrCpy $R1 $9
          StrCpy $R2 $6 "" $R3
          ${Break}
        ${EndIf}
      ${Next}
    ${ElseIf} $R1 != ""
      StrCpy $R2 "$R2 $6"
    ${EndIf}
    IntOp $3 $3 + 1
  ${Loop}
  Call TakeSwitch
  System::Call 'kernel32::LocalFree(p r2)'
FunctionEnd

; The switch $R1 read with the value $R2, into its choice.
Function TakeSwitch
  ${Select} $R1
    ${Case} "/DATA="
      StrCpy $DataFolder $R2
    ${Case} "/I="
      StrCpy $Interval $R2
    ${Case} "/H="
      StrCpy $Historian $R2
    ${Case} "/STATION="
      StrCpy $Station $R2
    ${Case} "/AUTOSTART="
      StrCpy $AutoStart $R2
    ${Case} "/MODBUS="
      StrCpy $Modbus $R2
    ${Case} "/KEEP="
      StrCpy $KeepDays $R2
    ${Case} "/UNIT="
      StrCpy $Unit $R2
    ${Case} "/NOTIFY="
      StrCpy $NotifyHook $R2
    ${Case} "/PROGRAM="
      StrCpy $NotifyProgram $R2
    ${Case} "/D="
      StrCpy $GivenProgramFolder $R2
  ${EndSelect}
FunctionEnd

; Sets $Refusal to why a choice cannot be used, or leaves it empty.
Function CheckChoices
  StrCpy $Refusal ""
  ${If} $TooLong == 1
    StrCpy $Refusal "An option on the command line is too long."
    Return
  ${EndIf}
  ; The data folder: a whole path, never the program's folder (Tarnix writes
  ; its files into the folder it starts in).
  ; A drive's path (D:\…) or a share's (\\server\share\…), and no character
  ; a folder's name cannot hold.
  StrCpy $0 $DataFolder 2 1
  StrCpy $1 $DataFolder 2
  ${If} $0 == ":\"
  ${OrIf} $1 == "\\"
    !insertmacro HoldsAnyOf $2 $DataFolder '"<>|*?$\t$\r$\n'
  ${Else}
    StrCpy $2 1
  ${EndIf}
  ${If} $2 == 1
    StrCpy $Refusal "The data folder must be a whole path, such as D:\Tarnix data."
    Return
  ${EndIf}
  ${If} $GivenProgramFolder != ""
    StrCpy $0 $GivenProgramFolder 2 1
    StrCpy $1 $GivenProgramFolder 2
    ${If} $0 != ":\"
    ${AndIf} $1 != "\\"
      StrCpy $Refusal "The program's folder (/D=) must be a whole path, such as C:\Tarnix."
      Return
    ${EndIf}
  ${EndIf}
  ; Shortcuts read "%name%" in their folders and arguments as the user's
  ; variables: no choice may hold a pair.
  ${ForEach} $3 0 3 + 1
    ${Select} $3
      ${Case} 0
        Push $DataFolder
      ${Case} 1
        Push $INSTDIR
      ${Case} 2
        Push $Historian
      ${Case} 3
        Push $Station
    ${EndSelect}
    Call HoldsVariable
    Pop $0
    ${If} $0 == 1
      StrCpy $Refusal "The folders, the historian's address and the station's name may hold one % each at most: Windows would read %name% in a shortcut as a variable."
      Return
    ${EndIf}
  ${Next}
  ; Judged by the folder it really is, however it is written: never a root,
  ; the system's folders, or the program's (inside it, or holding it), into
  ; which every user would be given the right to write.
  !insertmacro NormalFolder $0 $DataFolder
  !insertmacro NormalFolder $1 $INSTDIR
  ${If} $0 == ""
  ${OrIf} $1 == ""
    StrCpy $Refusal "The data folder must be a whole path, such as D:\Tarnix data."
    Return
  ${EndIf}
  StrCpy $DataFolder $0
  Push $0
  Call IsRoot
  Pop $2
  ${If} $2 == 1
    StrCpy $Refusal "The data folder must not be a drive's or a share's root."
    Return
  ${EndIf}
  ; Both Program Files, whichever the setup's own bitness names (a 64-bit
  ; setup's $PROGRAMFILES32 is not the 32-bit folder).
  ${ForEach} $3 0 5 + 1
    ${Select} $3
      ${Case} 0
        StrCpy $4 $WINDIR
      ${Case} 1
        StrCpy $4 $PROGRAMFILES
      ${Case} 2
        StrCpy $4 $PROGRAMFILES32
      ${Case} 3
        StrCpy $4 $PROGRAMFILES64
      ${Case} 4
        ReadEnvStr $4 "ProgramFiles(x86)"
      ${Case} 5
        ReadEnvStr $4 "ProgramW6432"
    ${EndSelect}
    ${If} $4 == ""
      ${Continue}
    ${EndIf}
    !insertmacro NormalFolder $4 $4
    ${If} $4 == ""
      ${Continue}
    ${EndIf}
    !insertmacro IsWithin $2 $0 $4
    ${If} $2 == 1
      StrCpy $Refusal "The data folder must not be in $4."
      Return
    ${EndIf}
  ${Next}
  !insertmacro IsWithin $2 $0 $1
  !insertmacro IsWithin $3 $1 $0
  ${If} $2 == 1
  ${OrIf} $3 == 1
    StrCpy $Refusal "The data folder must not be the program's folder, lie inside it or hold it."
    Return
  ${EndIf}
  ; The interval: whole seconds, 1 to LONGEST_INTERVAL, written as the number
  ; it is (no sign, blank, leading zero or other character).
  StrLen $0 $Interval
  IntOp $1 $Interval + 0
  ${If} $0 < 1
  ${OrIf} $0 > 7
  ${OrIf} "$1" != "$Interval"
  ${OrIf} $1 < 1
  ${OrIf} $1 > ${LONGEST_INTERVAL}
    StrCpy $Refusal "The poll interval must be a whole number of seconds, 1 to ${LONGEST_INTERVAL}."
    Return
  ${EndIf}
  ; The historian's address: Tarnix checks it itself when it starts; here
  ; only that it is an address at all.
  ${If} $Historian != ""
    StrCpy $0 $Historian 7
    StrCpy $1 $Historian 8
    ${If} $0 != "http://"
    ${AndIf} $1 != "https://"
      StrCpy $Refusal "The historian's address must start with http:// or https://."
      Return
    ${EndIf}
  ${EndIf}
  ; Quotes, blanks, &, |, <, > and ^ are fine in both: they are quoted in
  ; the shortcuts as Windows splits arguments, and nothing on the way to
  ; Tarnix reads them; line breaks and tabs cannot stand in a shortcut's
  ; arguments.
  !insertmacro HoldsAnyOf $0 "$Historian$Station" "$\t$\r$\n"
  ${If} $0 == 1
    StrCpy $Refusal "The historian's address and the station's name must be one line each."
    Return
  ${EndIf}
  ${If} $AutoStart != 0
  ${AndIf} $AutoStart != 1
    StrCpy $Refusal "AUTOSTART must be 0 or 1."
    Return
  ${EndIf}
  ; Modbus TCP: a port, or an IPv4 address and a port: digits, dots and a
  ; colon only. Tarnix checks the numbers itself when it starts.
  StrCpy $0 0
  ${Do}
    StrCpy $1 $Modbus 1 $0
    ${If} $1 == ""
      ${Break}
    ${EndIf}
    IntOp $0 $0 + 1
    IntOp $2 $1 + 0
    ${If} "$2" != "$1"
    ${AndIf} $1 != "."
    ${AndIf} $1 != ":"
      StrCpy $Refusal "The Modbus TCP port must be a port (502) or an IPv4 address and a port (192.168.1.20:502)."
      Return
    ${EndIf}
  ${Loop}
  ; The days of files kept: empty (every file kept), or whole days 1 to 36500
  ; in digits alone, as Tarnix takes them.
  ${If} $KeepDays != ""
    StrLen $0 $KeepDays
    IntOp $1 $KeepDays + 0
    ${If} $0 > 5
    ${OrIf} "$1" != "$KeepDays"
    ${OrIf} $1 < 1
    ${OrIf} $1 > 36500
      StrCpy $Refusal "The days of files to keep must be empty (every file is kept) or a whole number of days, 1 to 36500."
      Return
    ${EndIf}
  ${EndIf}
  ; The unit the windows show: C or F (== takes either case), empty for F.
  ${If} $Unit == "c"
    StrCpy $Unit "C"
  ${ElseIf} $Unit == "f"
  ${OrIf} $Unit == ""
    StrCpy $Unit "F"
  ${Else}
    StrCpy $Refusal "The unit must be C (temperatures in the windows in degrees Celsius) or F (Fahrenheit)."
    Return
  ${EndIf}
  ${If} $NotifyHook != 0
  ${AndIf} $NotifyHook != 1
    StrCpy $Refusal "Whether to post notifications to the web hook must be 1 (yes) or 0 (no)."
    Return
  ${EndIf}
  ; The program told of alarms: a whole path to a program or script that is
  ; there; no quote (it is quoted when passed on) and no percent sign (the
  ; command interpreter would expand it).
  ${If} $NotifyProgram != ""
    StrCpy $0 $NotifyProgram 1 1
    StrCpy $1 $NotifyProgram 2
    ${If} $0 != ":"
    ${AndIf} $1 != "\\"
      StrCpy $Refusal "The program to tell must be given by its whole path (C:\Plant\tell.cmd)."
      Return
    ${EndIf}
    !insertmacro HoldsAnyOf $0 $NotifyProgram '"%'
    ${If} $0 == 1
    ${OrIf} ${FileExists} "$NotifyProgram\*.*"
    ${OrIfNot} ${FileExists} "$NotifyProgram"
      StrCpy $Refusal "The program to tell is not there, or its path holds a quote or a percent sign."
      Return
    ${EndIf}
  ${EndIf}
FunctionEnd

; ---------------------------------------------------------------------------
; The pages.

Function DataPage
  !insertmacro MUI_HEADER_TEXT "Data folder" "Where Tarnix writes its hourly CSV files and records."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 36u "Tarnix starts in this folder and writes its files there. It is made if it is not there, and every user may write into it. Installing again or removing Tarnix never deletes it."
  Pop $0
  ${NSD_CreateDirRequest} 0 44u 78% 12u "$DataFolder"
  Pop $DataField
  ${NSD_CreateBrowseButton} 80% 43u 20% 14u "Browse..."
  Pop $0
  ${NSD_OnClick} $0 BrowseDataFolder
  nsDialogs::Show
FunctionEnd

Function BrowseDataFolder
  ${NSD_GetText} $DataField $0
  nsDialogs::SelectFolderDialog "Folder for Tarnix's CSV files" "$0"
  Pop $0
  ${If} $0 != "error"
    ${NSD_SetText} $DataField "$0"
  ${EndIf}
FunctionEnd

Function DataPageLeave
  ${NSD_GetText} $DataField $DataFolder
  Call CheckChoices
  ${If} $Refusal != ""
    MessageBox MB_ICONEXCLAMATION|MB_OK "$Refusal"
    Abort
  ${EndIf}
FunctionEnd

Function OptionsPage
  !insertmacro MUI_HEADER_TEXT "Options" "How often Tarnix reads the board, and where else its readings go."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 2u 40% 12u "Poll interval (seconds):"
  Pop $0
  ${NSD_CreateNumber} 42% 0 20% 12u "$Interval"
  Pop $IntervalField
  ${NSD_CreateCheckbox} 66% 0 34% 12u "Show degrees Celsius"
  Pop $CelsiusBox
  ${If} $Unit == "C"
    ${NSD_Check} $CelsiusBox
  ${EndIf}
  ${NSD_CreateLabel} 0 22u 100% 12u "Historian's write address (optional), e.g. http://historian:8086/write?db=plant:"
  Pop $0
  ${NSD_CreateText} 0 36u 100% 12u "$Historian"
  Pop $HistorianField
  ${NSD_CreateLabel} 0 56u 100% 12u "Station name in the historian (optional; the computer's name if empty):"
  Pop $0
  ${NSD_CreateText} 0 70u 100% 12u "$Station"
  Pop $StationField
  ${NSD_CreateLabel} 0 90u 100% 12u "Modbus TCP server for PLCs and panels (optional): a port, or address:port:"
  Pop $0
  ${NSD_CreateText} 0 104u 40% 12u "$Modbus"
  Pop $ModbusField
  ${NSD_CreateLabel} 0 124u 60% 12u "Days of files to keep (optional; empty keeps every file):"
  Pop $0
  ${NSD_CreateNumber} 62% 122u 20% 12u "$KeepDays"
  Pop $KeepField
  ${NSD_CreateCheckbox} 0 140u 100% 12u "Start Tarnix with Windows, and again after a fault"
  Pop $AutoStartBox
  ${If} $AutoStart == 1
    ${NSD_Check} $AutoStartBox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function OptionsPageLeave
  ${NSD_GetText} $IntervalField $Interval
  ${NSD_GetText} $HistorianField $Historian
  ${NSD_GetText} $StationField $Station
  ${NSD_GetText} $ModbusField $Modbus
  ${NSD_GetText} $KeepField $KeepDays
  ${NSD_GetState} $CelsiusBox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $Unit "C"
  ${Else}
    StrCpy $Unit "F"
  ${EndIf}
  ${NSD_GetState} $AutoStartBox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AutoStart 1
  ${Else}
    StrCpy $AutoStart 0
  ${EndIf}
  Call CheckChoices
  ${If} $Refusal != ""
    MessageBox MB_ICONEXCLAMATION|MB_OK "$Refusal"
    Abort
  ${EndIf}
FunctionEnd

Function NotifyPage
  !insertmacro MUI_HEADER_TEXT "Being told" "How a person is told of alarms and failures when nobody watches the PC."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateCheckbox} 0 0 100% 12u "Post alarms and failures to a web hook (chat, alerting service)"
  Pop $NotifyHookBox
  ${If} $NotifyHook == 1
    ${NSD_Check} $NotifyHookBox
  ${EndIf}
  ${NSD_CreateLabel} 12u 14u 95% 36u "The hook's address is its secret: it is taken from the environment variable TARNIX_NOTIFY_URL of the user Tarnix runs as (System properties, Environment Variables), never from the shortcut, which every user can read."
  Pop $0
  ${NSD_CreateLabel} 0 60u 100% 12u "Program to run for each notification (optional, its whole path):"
  Pop $0
  ${NSD_CreateText} 0 74u 100% 12u "$NotifyProgram"
  Pop $NotifyProgramField
  ${NSD_CreateLabel} 0 92u 100% 24u "It is handed the notification in environment variables (TARNIX_TEXT, TARNIX_EVENT, ...); see the manual's Being told."
  Pop $0
  nsDialogs::Show
FunctionEnd

Function NotifyPageLeave
  ${NSD_GetState} $NotifyHookBox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $NotifyHook 1
  ${Else}
    StrCpy $NotifyHook 0
  ${EndIf}
  ${NSD_GetText} $NotifyProgramField $NotifyProgram
  Call CheckChoices
  ${If} $Refusal != ""
    MessageBox MB_ICONEXCLAMATION|MB_OK "$Refusal"
    Abort
  ${EndIf}
FunctionEnd

; ---------------------------------------------------------------------------
; Installing.

Section "Tarnix"
  SetShellVarContext all
!ifdef WIN64
  SetRegView 64
!endif
  ; A Tarnix running from this folder keeps its files; it is asked to end
  ; by its own window's close only through the user, so the files are
  ; replaced where they can be and the setup fails where they cannot.
  SetOverwrite on
  ; A Tarnix still running from the folder the program moves away from
  ; would be left behind: refused before anything is written.
  !insertmacro NormalFolder $1 $INSTDIR
  StrCpy $2 ""
  ${If} $OldProgramFolder != ""
    !insertmacro NormalFolder $2 $OldProgramFolder
    ${If} $2 == $1
      StrCpy $2 ""
    ${Else}
      Push $2
      Call ProgramRuns
      Pop $0
      ${If} $0 == 1
        DetailPrint "Tarnix runs from $2: close it first."
        SetErrorLevel ${SETUP_FAILED}
        Abort "Tarnix runs from $2: close it first."
      ${EndIf}
    ${EndIf}
  ${EndIf}
  SetOutPath "$INSTDIR"
  ClearErrors
  File "${PROGRAM}\tarnix.exe"
  File "${PROGRAM}\tarnix-board.exe"
  File "${PROGRAM}\keep-tarnix-running.exe"
  File "${PROGRAM}\libmodbus.dll"
  File "${PROGRAM}\libmodbus-COPYING.LESSER.txt"
  File "/oname=manual.html" "${MANUAL}"
  ${If} ${Errors}
    DetailPrint "The program's files cannot be written into $INSTDIR (is Tarnix running from there?)."
    SetErrorLevel ${SETUP_FAILED}
    Abort "The program's files cannot be written into $INSTDIR."
  ${EndIf}
  ; The command file an earlier version started Tarnix through.
  Delete "$INSTDIR\keep-tarnix-running.cmd"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The program moved: its files in the old folder go (the shortcuts are
  ; made anew below); whatever else is there stays, the data above all.
  ${If} $2 != ""
    !insertmacro RemoveProgramFiles $2
    RMDir "$2"
    DetailPrint "The program moved from $2 to $1."
  ${EndIf}

  ClearErrors
  StrCpy $3 0
  ${If} ${FileExists} "$DataFolder\*.*"
    Push $DataFolder
    Call HoldsOnlyTarnixFiles
    Pop $3
  ${Else}
    CreateDirectory "$DataFolder"
    ${IfNot} ${FileExists} "$DataFolder\*.*"
      SetErrorLevel ${SETUP_FAILED}
      Abort "The data folder $DataFolder cannot be made."
    ${EndIf}
    StrCpy $3 1
  ${EndIf}
  ; Tarnix runs as the user who logs on, not as the one who installs it:
  ; every user is given the right to write into the data folder, but only
  ; into one the setup made or that holds nothing but Tarnix's files, never
  ; into a folder of other programs' or people's files. Where the rights
  ; cannot be changed (a share of another computer's), the folder may still
  ; be writable: said, not refused.
  ${If} $3 == 1
    nsExec::ExecToLog 'icacls "$DataFolder" /grant ${USERS_GROUP}:(OI)(CI)M'
    Pop $0
    ${If} $0 == 0
      DetailPrint "Every user may now write into $DataFolder."
    ${Else}
      DetailPrint "Every user could not be given the right to write into $DataFolder ($0)."
    ${EndIf}
  ${Else}
    DetailPrint "$DataFolder holds other files than Tarnix's: its rights are left as they are. Let the users Tarnix runs as write into it."
  ${EndIf}

  ; Tarnix's arguments, as its shortcuts pass them.
  StrCpy $Arguments ""
  !insertmacro AddArgument "/I=$Interval"
  ${If} $Historian != ""
    !insertmacro AddArgument "/H=$Historian"
    ${If} $Station != ""
      !insertmacro AddArgument "/S=$Station"
    ${EndIf}
  ${EndIf}
  ${If} $Modbus != ""
    !insertmacro AddArgument "/M=$Modbus"
  ${EndIf}
  ${If} $KeepDays != ""
    !insertmacro AddArgument "/K=$KeepDays"
  ${EndIf}
  ${If} $Unit == "C"
    !insertmacro AddArgument "/U=C"
  ${EndIf}
  ${If} $NotifyHook == 1
    !insertmacro AddArgument "/N"
  ${EndIf}
  ${If} $NotifyProgram != ""
    !insertmacro AddArgument "/R=$NotifyProgram"
  ${EndIf}

  ; A shortcut's Start in folder is the output path when it is made.
  SetOutPath "$DataFolder"
  CreateDirectory "$SMPROGRAMS\Tarnix"
  CreateShortCut "$SMPROGRAMS\Tarnix\Tarnix.lnk" "$INSTDIR\tarnix.exe" "$Arguments" \
    "$INSTDIR\tarnix.exe" 0
  CreateShortCut "$SMPROGRAMS\Tarnix\Tarnix manual.lnk" "$INSTDIR\manual.html"
  CreateShortCut "$SMPROGRAMS\Tarnix\Uninstall Tarnix.lnk" "$INSTDIR\uninstall.exe"
  ${If} $AutoStart == 1
    CreateShortCut "$SMSTARTUP\Tarnix.lnk" "$INSTDIR\keep-tarnix-running.exe" "$Arguments" \
      "$INSTDIR\tarnix.exe" 0 SW_SHOWMINIMIZED
  ${Else}
    Delete "$SMSTARTUP\Tarnix.lnk"
  ${EndIf}
  SetOutPath "$INSTDIR"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tarnix"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tarnix.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; The choices, for the next setup; Tarnix itself reads none of them.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DataFolder" "$DataFolder"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "PollInterval" "$Interval"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Historian" "$Historian"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Station" "$Station"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Modbus" "$Modbus"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "KeepDays" "$KeepDays"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Unit" "$Unit"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "NotifyHook" "$NotifyHook"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "NotifyProgram" "$NotifyProgram"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "AutoStart" "$AutoStart"
SectionEnd

; ---------------------------------------------------------------------------
; Removing: the program, its shortcuts and its entry; never the data folder.

Function un.onInit
  SetShellVarContext all
!ifdef WIN64
  SetRegView 64
!endif
  ; Removing a running program would leave it behind, unlisted.
  Push $INSTDIR
  Call un.ProgramRuns
  Pop $0
  ${If} $0 == 1
    ${IfNot} ${Silent}
      MessageBox MB_ICONEXCLAMATION|MB_OK "Tarnix is running from $INSTDIR. Close it (and, where it starts with Windows, end keep-tarnix-running.exe) before removing it."
    ${EndIf}
    SetErrorLevel ${SETUP_FAILED}
    Quit
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Delete "$SMSTARTUP\Tarnix.lnk"
  Delete "$SMPROGRAMS\Tarnix\Tarnix.lnk"
  Delete "$SMPROGRAMS\Tarnix\Tarnix manual.lnk"
  Delete "$SMPROGRAMS\Tarnix\Uninstall Tarnix.lnk"
  RMDir "$SMPROGRAMS\Tarnix"
  !insertmacro RemoveProgramFiles $INSTDIR
  ; Only when empty: whatever else someone put there stays.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
