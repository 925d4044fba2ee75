@echo off
rem Keeps Tarnix running unattended. Starts tarnix.exe from the folder of this
rem file, in the current folder and with the arguments given here (for
rem example /I=30), and starts it again ten seconds after it ends by a fault.
rem Closing Tarnix as usual (its exit code is 0) ends this file too.
setlocal
:run
"%~dp0tarnix.exe" %*
if %errorlevel% equ 0 goto :eof
rem Ten seconds: ping waits a second between its eleven echoes.
ping -n 11 127.0.0.1 >nul
goto run
