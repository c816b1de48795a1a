<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>QtDialogAbout</name>
    <message>
        <source>Written by the %1 developers (MIT License)</source>
        <translation>Scritto dagli sviluppatori di %1 (licenza MIT)</translation>
    </message>
    <message>
        <source>Based on %1 shader</source>
        <translation>Basato sullo shader %1</translation>
    </message>
    <message>
        <source>“The great doesn’t happen through impulse alone, and is a succession of little things that are brought together.” (Vincent van Gogh)</source>
        <translation>«Le grandi cose non si fanno d’impulso, ma sono una successione di piccole cose messe insieme.» (Vincent van Gogh)</translation>
    </message>
    <message>
        <source>Build on %1</source>
        <translation>Compilato il %1</translation>
    </message>
    <message>
        <source>Host name:</source>
        <translation>Nome host:</translation>
    </message>
    <message>
        <source>Machine ID:</source>
        <translation>ID dispositivo:</translation>
    </message>
    <message>
        <source>CPU:</source>
        <translation>Processore:</translation>
    </message>
    <message>
        <source>Logical processors:</source>
        <translation>Processori logici:</translation>
    </message>
    <message>
        <source>RAM:</source>
        <translation>Memoria RAM:</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>Sistema:</translation>
    </message>
    <message>
        <source>Compiled with </source>
        <translation>Compilato con </translation>
    </message>
    <message>
        <source>%1 GB (Usable %2 GB)</source>
        <translation>%1 GB (%2 GB utilizzabile)</translation>
    </message>
</context>
<context>
    <name>QtDialogSetting</name>
    <message>
        <source>Manual close (%1)</source>
        <translation>Chiusura manuale (%1)</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <translation>%1 %2 Brano consigliato %3 %4</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Informazioni...</translation>
    </message>
    <message>
        <source>Monitors:</source>
        <translation>Monitor:</translation>
    </message>
    <message>
        <source>Frame rate:</source>
        <translation>Frequenza dei fotogrammi:</translation>
    </message>
    <message>
        <source>Each monitor</source>
        <translation>Ogni monitor a sé</translation>
    </message>
    <message>
        <source>One picture across all monitors</source>
        <translation>Un&apos;immagine su tutti i monitor</translation>
    </message>
    <message>
        <source>Primary monitor only</source>
        <translation>Solo il monitor principale</translation>
    </message>
    <message>
        <source>Lightning</source>
        <translation>Fulmini</translation>
    </message>
    <message numerus="yes">
        <source>%n frames per second</source>
        <translation>
            <numerusform>%n fotogramma al secondo</numerusform>
            <numerusform>%n fotogrammi al secondo</numerusform>
        </translation>
    </message>
</context>
</TS>
