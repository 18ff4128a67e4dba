; Registry information file of the sample ZezurUvur client installation
; (the client's own manifest of what it installed; read by the removal program).

[ZezurUvur32 System Files]
zuenv1.dll=
zunet32.dll=
zuXX1.dll=
zuspellWT.dll=
zumissing.dll=

[ZezurUvur32 Local Files]
RurAzed.exe=
zuenv1.dll=
zuclient.ini=
Dlls\zunet.dll=
Help\zuhelp_XX.chm=
..\Shared\zushared.dll=

[Language Codes]
Interface Language=XX
Writing Tools=WT

[ZezurUvur32]
HKEY_LOCAL_MACHINE\SOFTWARE\Diziva\ZezurUvur\5.0\Client=
HKEY_CURRENT_USER\Software\Diziva\ZezurUvur\Settings="LastUser";"WindowPos";"@"
hkey_classes_root\ZezurUvur.Document=
HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\ZezurUvur5\=
HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\RurAzed.EXE=
HKEY_LOCAL_MACHINE=

[Relative 32 bit Registry Entries]
HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs="[SYSTEM]zuenv1.dll";"[SYSTEM]zunet32.dll";"";"[ZEZURUVUR]zuenv1.dll"
HKEY_CURRENT_USER\Software\Diziva\ZezurUvur\Recent="[ZEZURUVUR]RurAzed.exe";"[system]zuenv1.dll"
