<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QtDialogAbout</name>
    <message>
        <source>Written by the %1 developers (MIT License)</source>
        <translation>Geschrieben von den Entwicklern von %1 (MIT-Lizenz)</translation>
    </message>
    <message>
        <source>Based on %1 shader</source>
        <translation>Basiert auf dem %1-Shader</translation>
    </message>
    <message>
        <source>“The great doesn’t happen through impulse alone, and is a succession of little things that are brought together.” (Vincent van Gogh)</source>
        <translation>„Das Große geschieht nicht durch Impuls allein, sondern ist eine Aneinanderreihung kleiner Dinge, die zu einem Ganzen zusammengefügt werden.“ (Vincent van Gogh)</translation>
    </message>
    <message>
        <source>Build on %1</source>
        <translation>Erstellt am %1</translation>
    </message>
    <message>
        <source>Host name:</source>
        <translation>Hostname:</translation>
    </message>
    <message>
        <source>Machine ID:</source>
        <translation>Geräte-ID:</translation>
    </message>
    <message>
        <source>CPU:</source>
        <translation>Prozessor:</translation>
    </message>
    <message>
        <source>Logical processors:</source>
        <translation>Logische Prozessoren:</translation>
    </message>
    <message>
        <source>RAM:</source>
        <translation>Arbeitsspeicher:</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>Betriebssystem:</translation>
    </message>
    <message>
        <source>Compiled with </source>
        <translation>Kompiliert mit </translation>
    </message>
    <message>
        <source>%1 GB (Usable %2 GB)</source>
        <translation>%1 GB (%2 GB verwendbar)</translation>
    </message>
</context>
<context>
    <name>QtDialogSetting</name>
    <message>
        <source>Manual close (%1)</source>
        <translation>Manuell schließen (%1)</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <translation>%1 %2 Musikempfehlung %3 %4</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Info...</translation>
    </message>
    <message>
        <source>Monitors:</source>
        <translation>Monitore:</translation>
    </message>
    <message>
        <source>Frame rate:</source>
        <translation>Bildrate:</translation>
    </message>
    <message>
        <source>Each monitor</source>
        <translation>Jeder Monitor einzeln</translation>
    </message>
    <message>
        <source>One picture across all monitors</source>
        <translation>Ein Bild über alle Monitore</translation>
    </message>
    <message>
        <source>Primary monitor only</source>
        <translation>Nur der Hauptmonitor</translation>
    </message>
    <message>
        <source>Lightning</source>
        <translation>Blitze</translation>
    </message>
    <message numerus="yes">
        <source>%n frames per second</source>
        <translation>
            <numerusform>%n Bild pro Sekunde</numerusform>
            <numerusform>%n Bilder pro Sekunde</numerusform>
        </translation>
    </message>
</context>
</TS>
