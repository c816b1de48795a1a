<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>QtDialogAbout</name>
    <message>
        <source>Written by the %1 developers (MIT License)</source>
        <translation>Écrit par les développeurs de %1 (licence MIT)</translation>
    </message>
    <message>
        <source>Based on %1 shader</source>
        <translation>Basé sur le shader %1</translation>
    </message>
    <message>
        <source>“The great doesn’t happen through impulse alone, and is a succession of little things that are brought together.” (Vincent van Gogh)</source>
        <translation>«&#xa0;Les grandes choses ne se font pas par impulsion, mais par une succession de petites choses réunies.&#xa0;» (Vincent van Gogh)</translation>
    </message>
    <message>
        <source>Build on %1</source>
        <translation>Compilé le %1</translation>
    </message>
    <message>
        <source>Host name:</source>
        <translation>Nom d’hôte&#xa0;:</translation>
    </message>
    <message>
        <source>Machine ID:</source>
        <translation>ID de l’appareil&#xa0;:</translation>
    </message>
    <message>
        <source>CPU:</source>
        <translation>Processeur&#xa0;:</translation>
    </message>
    <message>
        <source>Logical processors:</source>
        <translation>Processeurs logiques&#xa0;:</translation>
    </message>
    <message>
        <source>RAM:</source>
        <translation>Mémoire RAM&#xa0;:</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>Système&#xa0;:</translation>
    </message>
    <message>
        <source>Compiled with </source>
        <translation>Compilé avec </translation>
    </message>
    <message>
        <source>%1 GB (Usable %2 GB)</source>
        <translation>%1 Go (%2 Go utilisable)</translation>
    </message>
</context>
<context>
    <name>QtDialogSetting</name>
    <message>
        <source>Manual close (%1)</source>
        <translation>Fermeture manuelle (%1)</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <translation>%1 %2 Morceau recommandé %3 %4</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>À propos...</translation>
    </message>
    <message>
        <source>Monitors:</source>
        <translation>Écrans&#xa0;:</translation>
    </message>
    <message>
        <source>Frame rate:</source>
        <translation>Fréquence d&apos;images&#xa0;:</translation>
    </message>
    <message>
        <source>Each monitor</source>
        <translation>Chaque écran séparément</translation>
    </message>
    <message>
        <source>One picture across all monitors</source>
        <translation>Une image sur tous les écrans</translation>
    </message>
    <message>
        <source>Primary monitor only</source>
        <translation>Écran principal seulement</translation>
    </message>
    <message>
        <source>Lightning</source>
        <translation>Éclairs</translation>
    </message>
    <message numerus="yes">
        <source>%n frames per second</source>
        <translation>
            <numerusform>%n image par seconde</numerusform>
            <numerusform>%n images par seconde</numerusform>
        </translation>
    </message>
</context>
</TS>
