<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ChapterList</name>
    <message>
        <source>Chapter %1</source>
        <translation>Kapitel %1</translation>
    </message>
    <message>
        <source>Previous chapter</source>
        <translation>Vorheriges Kapitel</translation>
    </message>
    <message>
        <source>Next chapter</source>
        <translation>Nächstes Kapitel</translation>
    </message>
</context>
<context>
    <name>CreationChoices</name>
    <message>
        <source>Text encoding</source>
        <translation>Zeichenkodierung</translation>
    </message>
    <message>
        <source>Hardware decoding</source>
        <translation>Hardware-Dekodierung</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Unicode (UTF-8)</source>
        <translation>Unicode (UTF-8)</translation>
    </message>
    <message>
        <source>Western (Windows-1252)</source>
        <translation>Westeuropäisch (Windows-1252)</translation>
    </message>
    <message>
        <source>Central European (ISO-8859-2)</source>
        <translation>Mitteleuropäisch (ISO-8859-2)</translation>
    </message>
    <message>
        <source>Central European (Windows-1250)</source>
        <translation>Mitteleuropäisch (Windows-1250)</translation>
    </message>
    <message>
        <source>Cyrillic (Windows-1251)</source>
        <translation>Kyrillisch (Windows-1251)</translation>
    </message>
    <message>
        <source>Greek (Windows-1253)</source>
        <translation>Griechisch (Windows-1253)</translation>
    </message>
    <message>
        <source>Turkish (Windows-1254)</source>
        <translation>Türkisch (Windows-1254)</translation>
    </message>
    <message>
        <source>Hebrew (Windows-1255)</source>
        <translation>Hebräisch (Windows-1255)</translation>
    </message>
    <message>
        <source>Arabic (Windows-1256)</source>
        <translation>Arabisch (Windows-1256)</translation>
    </message>
    <message>
        <source>Chinese (GB18030)</source>
        <translation>Chinesisch (GB18030)</translation>
    </message>
    <message>
        <source>Japanese (Shift_JIS)</source>
        <translation>Japanisch (Shift_JIS)</translation>
    </message>
    <message>
        <source>Korean (EUC-KR)</source>
        <translation>Koreanisch (EUC-KR)</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>VA-API</source>
        <translation>VA-API</translation>
    </message>
    <message>
        <source>VDPAU</source>
        <translation>VDPAU</translation>
    </message>
</context>
<context>
    <name>EngineDoor</name>
    <message>
        <source>the address led to a%1 address, which only you may open</source>
        <extracomment>%1 is a space and the scheme the address led to (&quot; udp://&quot;), or &quot; nameless&quot;</extracomment>
        <translation>die Adresse führte zu einer Adresse%1, die nur Sie selbst öffnen dürfen</translation>
    </message>
    <message>
        <source>this engine opens what a source leads it to without quorin&apos;s guard, so only local files you open are played</source>
        <translation>diese Engine öffnet, wohin eine Quelle sie führt, ohne quorins Schutz; daher werden nur lokale Dateien abgespielt, die Sie selbst öffnen</translation>
    </message>
    <message>
        <source>the source led to a device, a FIFO or a socket, which no source may open</source>
        <translation>die Quelle führte zu einem Gerät, einem FIFO oder einem Socket, die keine Quelle öffnen darf</translation>
    </message>
</context>
<context>
    <name>FrameGrab</name>
    <message>
        <source>the engine could not start</source>
        <translation>die Wiedergabe-Engine konnte nicht starten</translation>
    </message>
    <message>
        <source>the source led the engine where it may not go</source>
        <translation>die Quelle führte die Wiedergabe-Engine dorthin, wo sie nicht hin darf</translation>
    </message>
    <message>
        <source>the engine decoded no picture there</source>
        <translation>die Wiedergabe-Engine hat dort kein Bild dekodiert</translation>
    </message>
</context>
<context>
    <name>FullScreenBar</name>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
</context>
<context>
    <name>GoToTimeDialog</name>
    <message>
        <source>Go to time</source>
        <translation>Gehe zu Zeit</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>&amp;Time (h:mm:ss, mm:ss or seconds):</source>
        <translation>&amp;Zeit (h:mm:ss, mm:ss oder Sekunden):</translation>
    </message>
</context>
<context>
    <name>HandoffInbox</name>
    <message>
        <source>cannot be read: %1</source>
        <translation>kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>the folder cannot be listed: %1</source>
        <translation>der Ordner kann nicht aufgelistet werden: %1</translation>
    </message>
    <message>
        <source>cannot be examined: %1</source>
        <translation>kann nicht geprüft werden: %1</translation>
    </message>
    <message>
        <source>a start could not hand its source over: %1</source>
        <translation>ein Start konnte seine Quelle nicht übergeben: %1</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
    <message>
        <source>cannot be opened: %1</source>
        <translation>kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>cannot be deleted: %1</source>
        <translation>kann nicht gelöscht werden: %1</translation>
    </message>
    <message>
        <source>is larger than 1 MiB</source>
        <translation>ist größer als 1 MiB</translation>
    </message>
    <message>
        <source>does not hold valid UTF-8 text without NUL characters</source>
        <translation>enthält keinen gültigen UTF-8-Text ohne NUL-Zeichen</translation>
    </message>
    <message>
        <source>the folder cannot be opened: %1</source>
        <translation>der Ordner kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>the folder cannot be examined: %1</source>
        <translation>der Ordner kann nicht geprüft werden: %1</translation>
    </message>
    <message>
        <source>the folder is not safe to use: %1</source>
        <translation>der Ordner ist nicht sicher nutzbar: %1</translation>
    </message>
</context>
<context>
    <name>HandoffReport</name>
    <message numerus="yes">
        <source>%n source(s) handed over by other starts could not be opened; the files were set aside.</source>
        <translation>
            <numerusform>%n von einem anderen Start übergebene Quelle konnte nicht geöffnet werden; die Datei wurde beiseitegelegt.</numerusform>
            <numerusform>%n von anderen Starts übergebene Quellen konnten nicht geöffnet werden; die Dateien wurden beiseitegelegt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weitere</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KeepAwake</name>
    <message>
        <source>Playing media</source>
        <translation>Medien werden abgespielt</translation>
    </message>
</context>
<context>
    <name>MediaInfoDialog</name>
    <message>
        <source>Media information</source>
        <translation>Medieninformationen</translation>
    </message>
    <message>
        <source>Property</source>
        <translation>Eigenschaft</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Container</source>
        <translation>Container</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>Untertitel</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Andere</translation>
    </message>
    <message>
        <source>Track %1: %2</source>
        <translation>Spur %1: %2</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>Bildrate</translation>
    </message>
    <message>
        <source>%1 pictures a second</source>
        <translation>%1 Bilder pro Sekunde</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Kanäle</translation>
    </message>
    <message>
        <source>Sample rate</source>
        <translation>Abtastrate</translation>
    </message>
    <message>
        <source>%1 Hz</source>
        <translation>%1 Hz</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>%1 kbit/s</source>
        <translation>%1 kbit/s</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Tags</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Nothing plays</source>
        <translation>Es wird nichts abgespielt</translation>
    </message>
    <message>
        <source>Decoded pictures</source>
        <translation>Dekodierte Bilder</translation>
    </message>
    <message>
        <source>Shown pictures</source>
        <translation>Angezeigte Bilder</translation>
    </message>
    <message>
        <source>Lost pictures</source>
        <translation>Verlorene Bilder</translation>
    </message>
    <message>
        <source>Decoded sound blocks</source>
        <translation>Dekodierte Tonblöcke</translation>
    </message>
    <message>
        <source>Lost sound blocks</source>
        <translation>Verlorene Tonblöcke</translation>
    </message>
    <message>
        <source>Input bitrate</source>
        <translation>Eingangsbitrate</translation>
    </message>
    <message>
        <source>Demux bitrate</source>
        <translation>Demux-Bitrate</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Gelesen</translation>
    </message>
    <message>
        <source>%1 KiB</source>
        <translation>%1 KiB</translation>
    </message>
</context>
<context>
    <name>MediaInformation</name>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Track number</source>
        <translation>Titelnummer</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>Publisher</source>
        <translation>Herausgeber</translation>
    </message>
    <message>
        <source>Encoded by</source>
        <translation>Kodiert von</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
</context>
<context>
    <name>OpenAddressDialog</name>
    <message>
        <source>Open address</source>
        <translation>Adresse öffnen</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>&amp;Address:</source>
        <translation>&amp;Adresse:</translation>
    </message>
</context>
<context>
    <name>OpenDescriptors</name>
    <message>
        <source>the device %1</source>
        <translation>das Gerät %1</translation>
    </message>
    <message>
        <source>the FIFO %1</source>
        <translation>den FIFO %1</translation>
    </message>
    <message>
        <source>a socket that listens for others</source>
        <translation>einen Socket, der auf andere wartet</translation>
    </message>
</context>
<context>
    <name>PictureAdjustDialog</name>
    <message>
        <source>Picture adjustments</source>
        <translation>Bildeinstellungen</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Farbton</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
</context>
<context>
    <name>PictureSaving</name>
    <message>
        <source>%1 is a link, not a folder</source>
        <translation>%1 ist eine Verknüpfung, kein Ordner</translation>
    </message>
    <message>
        <source>every name for it is taken</source>
        <translation>jeder Name dafür ist schon vergeben</translation>
    </message>
</context>
<context>
    <name>PlaylistBound</name>
    <message>
        <source>the playlist is longer than %1 MiB</source>
        <translation>die Wiedergabeliste ist länger als %1 MiB</translation>
    </message>
    <message>
        <source>the stream list holds more than %1 segments</source>
        <translation>die Streamliste enthält mehr als %1 Segmente</translation>
    </message>
    <message>
        <source>the playlist holds more than %1 entries</source>
        <translation>die Wiedergabeliste enthält mehr als %1 Einträge</translation>
    </message>
</context>
<context>
    <name>SnapshotPicture</name>
    <message>
        <source>Cannot read the picture %1: %2</source>
        <translation>Das Bild %1 kann nicht gelesen werden: %2</translation>
    </message>
</context>
<context>
    <name>SoundChoices</name>
    <message>
        <source>Volume boost</source>
        <translation>Lautstärke-Verstärkung</translation>
    </message>
    <message>
        <source>Equalizer</source>
        <translation>Equalizer</translation>
    </message>
    <message>
        <source>Output device</source>
        <translation>Ausgabegerät</translation>
    </message>
    <message>
        <source>%1 % of the volume</source>
        <translation>%1 % der Lautstärke</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>No device to choose</source>
        <translation>Kein Gerät zur Auswahl</translation>
    </message>
</context>
<context>
    <name>SourceNames</name>
    <message>
        <source>it is longer than %1 MiB</source>
        <translation>die Quelle ist länger als %1 MiB</translation>
    </message>
    <message>
        <source>it holds a NUL character</source>
        <translation>die Quelle enthält ein NUL-Zeichen</translation>
    </message>
    <message>
        <source>it names no file of this machine</source>
        <translation>die Quelle nennt keine Datei dieses Rechners</translation>
    </message>
    <message>
        <source>it is a device, a FIFO or a socket, no file to play</source>
        <translation>die Quelle ist ein Gerät, ein FIFO oder ein Socket, keine abspielbare Datei</translation>
    </message>
</context>
<context>
    <name>SubtitleBound</name>
    <message>
        <source>it asks for \%1%2, more than the renderer may be given</source>
        <translation>sie verlangt \%1%2, mehr als dem Renderer gegeben werden darf</translation>
    </message>
    <message>
        <source>it holds more than %1 lines</source>
        <translation>sie enthält mehr als %1 Zeilen</translation>
    </message>
    <message>
        <source>it shows more than %1 lines at once</source>
        <translation>sie zeigt mehr als %1 Zeilen auf einmal</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB</source>
        <translation>sie ist größer als %1 MiB</translation>
    </message>
</context>
<context>
    <name>TComboTrackBar</name>
    <message>
        <source>Show the slider</source>
        <translation>Schieberegler anzeigen</translation>
    </message>
</context>
<context>
    <name>TFmxPasLibVlcPlayer</name>
    <message>
        <source>it opened %1</source>
        <translation>die Quelle öffnete %1</translation>
    </message>
    <message>
        <source>the playlist holds no entry that may be played</source>
        <translation>die Wiedergabeliste enthält keinen Eintrag, der abgespielt werden darf</translation>
    </message>
    <message>
        <source>the playlist leads through more than %1 playlists</source>
        <translation>die Wiedergabeliste führt durch mehr als %1 Wiedergabelisten</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>No snapshot: there is no video on screen.</source>
        <translation>Kein Schnappschuss: Es ist kein Video zu sehen.</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>No snapshot: %1.</source>
        <translation>Kein Schnappschuss: %1.</translation>
    </message>
    <message>
        <source>Snapshot saved: %1</source>
        <translation>Schnappschuss gespeichert: %1</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Click to play or pause, double click to maximize or restore, drag to move the window, right click for the menu</source>
        <translation>Klicken für Wiedergabe oder Pause, Doppelklick zum Maximieren oder Wiederherstellen, Ziehen verschiebt das Fenster, Rechtsklick öffnet das Menü</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Bedienelemente</translation>
    </message>
    <message>
        <source>Elapsed time</source>
        <translation>Vergangene Zeit</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Position: click or drag to seek</source>
        <translation>Position: zum Springen klicken oder ziehen</translation>
    </message>
    <message>
        <source>Not played: the server sends this file only from its start (no byte ranges), and it cannot be played so. An MP4 needs its index at its start for that.</source>
        <translation>Nicht abgespielt: Der Server sendet diese Datei nur von ihrem Anfang an (ohne Byte-Bereiche), und so kann sie nicht abgespielt werden. Eine MP4-Datei braucht dafür ihren Index am Anfang.</translation>
    </message>
    <message>
        <source>Position: this source cannot seek, it plays from its start on</source>
        <translation>Position: in dieser Quelle kann nicht gesprungen werden, sie spielt vom Anfang an</translation>
    </message>
    <message>
        <source>Total time</source>
        <translation>Gesamtdauer</translation>
    </message>
    <message>
        <source>Back 10 seconds</source>
        <translation>10 Sekunden zurück</translation>
    </message>
    <message>
        <source>Forward 10 seconds</source>
        <translation>10 Sekunden vor</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>Wiedergabe/Pause</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message>
        <source>Playback speed</source>
        <translation>Wiedergabegeschwindigkeit</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>Thumbnails</source>
        <translation>Miniaturbilder</translation>
    </message>
    <message>
        <source>Select a snapshot to seek there</source>
        <translation>Ein Bild wählen, um dorthin zu springen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Bedienleiste</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>Miniaturbilder</translation>
    </message>
    <message>
        <source>back</source>
        <translation>zurück</translation>
    </message>
    <message>
        <source>forward</source>
        <translation>vor</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Immer im Vordergrund</translation>
    </message>
    <message>
        <source>FullScreen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>main</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Open address…</source>
        <translation>Adresse öffnen…</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Next in folder</source>
        <translation>Nächste im Ordner</translation>
    </message>
    <message>
        <source>Previous in folder</source>
        <translation>Vorherige im Ordner</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Stumm</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Schnappschuss</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>Panel</source>
        <translation>Leisten</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>Untertitel</translation>
    </message>
    <message>
        <source>Chapters</source>
        <translation>Kapitel</translation>
    </message>
    <message>
        <source>Open subtitle file</source>
        <translation>Untertiteldatei öffnen</translation>
    </message>
    <message>
        <source>Subtitles (%1)</source>
        <translation>Untertitel (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Sources handed over by other starts cannot be received.

%1</source>
        <translation>Von anderen Starts übergebene Quellen können nicht empfangen werden.

%1</translation>
    </message>
    <message>
        <source>the shortcut holds no address to open</source>
        <translation>die Verknüpfung enthält keine Adresse zum Öffnen</translation>
    </message>
    <message>
        <source>Not opened: %1.</source>
        <translation>Nicht geöffnet: %1.</translation>
    </message>
    <message>
        <source>Tags not read: the file&apos;s chapters nest too deep.</source>
        <translation>Tags nicht gelesen: Die Kapitel der Datei sind zu tief verschachtelt.</translation>
    </message>
    <message>
        <source>quorin could not make its private folder in its usual place: %1.

This window uses %2 instead. Once the usual place can be made again, a new start of quorin opens a window of its own instead of handing its file to this one.</source>
        <translation>quorin konnte seinen privaten Ordner nicht am gewohnten Ort anlegen: %1.

Dieses Fenster nutzt stattdessen %2. Sobald der gewohnte Ort wieder angelegt werden kann, öffnet ein neuer Start von quorin ein eigenes Fenster, statt seine Datei an dieses zu übergeben.</translation>
    </message>
    <message>
        <source>quorin cannot use its private folder: %1.

This window plays what you open in it, but it is on its own: every other start of quorin opens a window of its own instead of handing its file to this one.</source>
        <translation>quorin kann seinen privaten Ordner nicht nutzen: %1.

Dieses Fenster spielt ab, was Sie darin öffnen, steht aber für sich: Jeder weitere Start von quorin öffnet ein eigenes Fenster, statt seine Datei an dieses zu übergeben.</translation>
    </message>
    <message>
        <source>no title</source>
        <translation>kein Titel</translation>
    </message>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>Ein unerwarteter Fehler ist aufgetreten.</translation>
    </message>
    <message>
        <source>The subtitle file could not be added: nothing is playing.</source>
        <translation>Die Untertiteldatei konnte nicht hinzugefügt werden: Es wird nichts abgespielt.</translation>
    </message>
    <message>
        <source>the picture the engine decoded cannot be written</source>
        <translation>das dekodierte Bild kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>no picture or sound was found in it</source>
        <translation>darin wurde weder Bild noch Ton gefunden</translation>
    </message>
    <message>
        <source>Could not play %1.</source>
        <translation>%1 konnte nicht abgespielt werden.</translation>
    </message>
    <message>
        <source>Could not play %1: %2.</source>
        <translation>%1 konnte nicht abgespielt werden: %2.</translation>
    </message>
    <message>
        <source>Subtitles not shown: %1.</source>
        <translation>Untertitel nicht angezeigt: %1.</translation>
    </message>
    <message>
        <source>Next frame</source>
        <translation>Nächstes Bild</translation>
    </message>
    <message>
        <source>Previous frame</source>
        <translation>Vorheriges Bild</translation>
    </message>
    <message>
        <source>A-B loop</source>
        <translation>A-B-Schleife</translation>
    </message>
    <message>
        <source>Set A</source>
        <translation>A setzen</translation>
    </message>
    <message>
        <source>Set B</source>
        <translation>B setzen</translation>
    </message>
    <message>
        <source>Clear loop</source>
        <translation>Schleife aufheben</translation>
    </message>
    <message>
        <source>Go to time…</source>
        <translation>Gehe zu Zeit …</translation>
    </message>
    <message>
        <source>Loop from %1</source>
        <translation>Schleife ab %1</translation>
    </message>
    <message>
        <source>Set A first, then B after it.</source>
        <translation>Erst A setzen, dann B danach.</translation>
    </message>
    <message>
        <source>Loop from %1 to %2</source>
        <translation>Schleife von %1 bis %2</translation>
    </message>
    <message>
        <source>Loop cleared</source>
        <translation>Schleife aufgehoben</translation>
    </message>
    <message>
        <source>The film is only %1 long.</source>
        <translation>Der Film ist nur %1 lang.</translation>
    </message>
    <message>
        <source>Media information…</source>
        <translation>Medieninformationen …</translation>
    </message>
    <message>
        <source>the engine&apos;s output gave no picture</source>
        <translation>die Videoausgabe lieferte kein Bild</translation>
    </message>
</context>
<context>
    <name>TSwitch</name>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>on</source>
        <translation>ein</translation>
    </message>
</context>
<context>
    <name>ThumbnailRun</name>
    <message>
        <source>not pictured: %1</source>
        <translation>nicht abgebildet: %1</translation>
    </message>
    <message>
        <source>the source opened %1</source>
        <translation>die Quelle öffnete %1</translation>
    </message>
    <message>
        <source>not pictured: the server sends this file only from its beginning</source>
        <translation>nicht abgebildet: der Server sendet diese Datei nur von ihrem Anfang an</translation>
    </message>
    <message>
        <source>not pictured: the film&apos;s length is unknown</source>
        <translation>nicht abgebildet: die Länge des Films ist unbekannt</translation>
    </message>
    <message>
        <source>not pictured: the source cannot be sought</source>
        <translation>nicht abgebildet: in der Quelle kann nicht gesprungen werden</translation>
    </message>
    <message>
        <source>not pictured: the film ended before a picture of this point came</source>
        <translation>nicht abgebildet: der Film endete, bevor ein Bild dieser Stelle kam</translation>
    </message>
    <message>
        <source>not pictured: no picture of this point came</source>
        <translation>nicht abgebildet: kein Bild dieser Stelle kam</translation>
    </message>
</context>
<context>
    <name>TimeTextParse</name>
    <message>
        <source>Type a time, such as 1:02:03, 12:30 or 90.</source>
        <translation>Geben Sie eine Zeit ein, etwa 1:02:03, 12:30 oder 90.</translation>
    </message>
    <message>
        <source>After the point, give at most three digits (milliseconds).</source>
        <translation>Nach dem Punkt höchstens drei Ziffern (Millisekunden).</translation>
    </message>
    <message>
        <source>Give at most hours, minutes and seconds: h:mm:ss.</source>
        <translation>Höchstens Stunden, Minuten und Sekunden: h:mm:ss.</translation>
    </message>
    <message>
        <source>Use only digits, colons and one point, as in 1:02:03.5.</source>
        <translation>Nur Ziffern, Doppelpunkte und ein Punkt, wie in 1:02:03.5.</translation>
    </message>
    <message>
        <source>That time is longer than any film.</source>
        <translation>Diese Zeit ist länger als jeder Film.</translation>
    </message>
    <message>
        <source>Minutes and seconds after a colon run from 00 to 59.</source>
        <translation>Minuten und Sekunden nach einem Doppelpunkt reichen von 00 bis 59.</translation>
    </message>
</context>
<context>
    <name>TrackMenus</name>
    <message>
        <source>Track %1</source>
        <translation>Spur %1</translation>
    </message>
    <message>
        <source>Delay: %1%2 s</source>
        <translation>Verzögerung: %1%2 s</translation>
    </message>
    <message>
        <source>Later by 0.1 s</source>
        <translation>0,1 s später</translation>
    </message>
    <message>
        <source>Earlier by 0.1 s</source>
        <translation>0,1 s früher</translation>
    </message>
    <message>
        <source>No delay</source>
        <translation>Keine Verzögerung</translation>
    </message>
    <message>
        <source>No audio track</source>
        <translation>Keine Tonspur</translation>
    </message>
    <message>
        <source>Open subtitle file…</source>
        <translation>Untertiteldatei öffnen…</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
</context>
<context>
    <name>Usage</name>
    <message>
        <source>Usage: quorin [FILE-OR-ADDRESS]
       quorin -- FILE
Plays a local file, an http(s) address or an Internet shortcut (.url) in one window.
While quorin runs, a second start hands its file or address to that window.

  -h, --help     print this help and exit
      --version  print the version and exit
  --             the next argument is a file, even if its name begins with a dash
</source>
        <translation>Aufruf: quorin [DATEI-ODER-ADRESSE]
        quorin -- DATEI
Spielt eine lokale Datei, eine http(s)-Adresse oder eine Internetverknüpfung (.url) in einem Fenster ab.
Während quorin läuft, übergibt ein zweiter Start seine Datei oder Adresse an dieses Fenster.

  -h, --help     diese Hilfe ausgeben und beenden
      --version  die Version ausgeben und beenden
  --             das nächste Argument ist eine Datei, auch wenn ihr Name mit einem Bindestrich beginnt
</translation>
    </message>
</context>
<context>
    <name>VideoChoices</name>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>Seitenverhältnis</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Zuschnitt</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Fit to window</source>
        <translation>An Fenster anpassen</translation>
    </message>
    <message>
        <source>Original size (1:1)</source>
        <translation>Originalgröße (1:1)</translation>
    </message>
    <message>
        <source>Half size (½)</source>
        <translation>Halbe Größe (½)</translation>
    </message>
    <message>
        <source>Double size (2×)</source>
        <translation>Doppelte Größe (2×)</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Deinterlacing</source>
        <translation>Deinterlacing</translation>
    </message>
    <message>
        <source>Picture adjustments…</source>
        <translation>Bildeinstellungen …</translation>
    </message>
    <message>
        <source>Back with the next window</source>
        <translation>Wieder im nächsten Fenster</translation>
    </message>
</context>
</TS>
