<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>QtDialogAbout</name>
    <message>
        <source>Written by the %1 developers (MIT License)</source>
        <translation>Autorzy: twórcy programu %1 (licencja MIT)</translation>
    </message>
    <message>
        <source>Based on %1 shader</source>
        <translation>Na podstawie shadera %1</translation>
    </message>
    <message>
        <source>“The great doesn’t happen through impulse alone, and is a succession of little things that are brought together.” (Vincent van Gogh)</source>
        <translation>„Wielkie rzeczy nie powstają pod wpływem impulsu, lecz są sumą drobnych rzeczy połączonych w całość”. (Vincent van Gogh)</translation>
    </message>
    <message>
        <source>Build on %1</source>
        <translation>Skompilowano: %1</translation>
    </message>
    <message>
        <source>Host name:</source>
        <translation>Nazwa hosta:</translation>
    </message>
    <message>
        <source>Machine ID:</source>
        <translation>Identyfikator urządzenia:</translation>
    </message>
    <message>
        <source>CPU:</source>
        <translation>Procesor:</translation>
    </message>
    <message>
        <source>Logical processors:</source>
        <translation>Procesory logiczne:</translation>
    </message>
    <message>
        <source>RAM:</source>
        <translation>Pamięć RAM:</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>System operacyjny:</translation>
    </message>
    <message>
        <source>Compiled with </source>
        <translation>Skompilowano w </translation>
    </message>
    <message>
        <source>%1 GB (Usable %2 GB)</source>
        <translation>%1 GB (dostępne: %2 GB)</translation>
    </message>
</context>
<context>
    <name>QtDialogSetting</name>
    <message>
        <source>Manual close (%1)</source>
        <translation>Zamykanie ręczne (%1)</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <translation>%1 %2 Polecany utwór %3 %4</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Informacje...</translation>
    </message>
    <message>
        <source>Monitors:</source>
        <translation>Monitory:</translation>
    </message>
    <message>
        <source>Frame rate:</source>
        <translation>Liczba klatek:</translation>
    </message>
    <message>
        <source>Each monitor</source>
        <translation>Każdy monitor osobno</translation>
    </message>
    <message>
        <source>One picture across all monitors</source>
        <translation>Jeden obraz na wszystkich monitorach</translation>
    </message>
    <message>
        <source>Primary monitor only</source>
        <translation>Tylko monitor główny</translation>
    </message>
    <message>
        <source>Lightning</source>
        <translation>Błyskawice</translation>
    </message>
    <message numerus="yes">
        <source>%n frames per second</source>
        <translation>
            <numerusform>%n klatka na sekundę</numerusform>
            <numerusform>%n klatki na sekundę</numerusform>
            <numerusform>%n klatek na sekundę</numerusform>
        </translation>
    </message>
</context>
</TS>
