<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl">
<context>
    <name>QtDialogAbout</name>
    <message>
        <source>Written by the %1 developers (MIT License)</source>
        <translation>Geschreven door de ontwikkelaars van %1 (MIT-licentie)</translation>
    </message>
    <message>
        <source>Based on %1 shader</source>
        <translation>Gebaseerd op de %1-shader</translation>
    </message>
    <message>
        <source>“The great doesn’t happen through impulse alone, and is a succession of little things that are brought together.” (Vincent van Gogh)</source>
        <translation>‘Het grote gebeurt niet door impuls alleen en is een aaneenschakeling van kleine dingen die tot één geheel zijn gebracht.’ (Vincent van Gogh)</translation>
    </message>
    <message>
        <source>Build on %1</source>
        <translation>Gebouwd op %1</translation>
    </message>
    <message>
        <source>Host name:</source>
        <translation>Hostnaam:</translation>
    </message>
    <message>
        <source>Machine ID:</source>
        <translation>Apparaat-id:</translation>
    </message>
    <message>
        <source>CPU:</source>
        <translation>Processor:</translation>
    </message>
    <message>
        <source>Logical processors:</source>
        <translation>Logische processors:</translation>
    </message>
    <message>
        <source>RAM:</source>
        <translation>Geheugen:</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>Systeem:</translation>
    </message>
    <message>
        <source>Compiled with </source>
        <translation>Gecompileerd met </translation>
    </message>
    <message>
        <source>%1 GB (Usable %2 GB)</source>
        <translation>%1 GB (%2 GB bruikbaar)</translation>
    </message>
</context>
<context>
    <name>QtDialogSetting</name>
    <message>
        <source>Manual close (%1)</source>
        <translation>Handmatig sluiten (%1)</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <translation>%1 %2 Aanbevolen nummer %3 %4</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Info...</translation>
    </message>
    <message>
        <source>Monitors:</source>
        <translation>Monitoren:</translation>
    </message>
    <message>
        <source>Frame rate:</source>
        <translation>Beeldfrequentie:</translation>
    </message>
    <message>
        <source>Each monitor</source>
        <translation>Elke monitor apart</translation>
    </message>
    <message>
        <source>One picture across all monitors</source>
        <translation>Eén beeld over alle monitoren</translation>
    </message>
    <message>
        <source>Primary monitor only</source>
        <translation>Alleen de hoofdmonitor</translation>
    </message>
    <message>
        <source>Lightning</source>
        <translation>Bliksem</translation>
    </message>
    <message numerus="yes">
        <source>%n frames per second</source>
        <translation>
            <numerusform>%n beeld per seconde</numerusform>
            <numerusform>%n beelden per seconde</numerusform>
        </translation>
    </message>
</context>
</TS>
