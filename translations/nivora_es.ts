<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>QtDialogAbout</name>
    <message>
        <source>Written by the %1 developers (MIT License)</source>
        <translation>Escrito por los desarrolladores de %1 (licencia MIT)</translation>
    </message>
    <message>
        <source>Based on %1 shader</source>
        <translation>Basado en el shader %1</translation>
    </message>
    <message>
        <source>“The great doesn’t happen through impulse alone, and is a succession of little things that are brought together.” (Vincent van Gogh)</source>
        <translation>«Las grandes cosas no se hacen por impulso, sino por una sucesión de pequeñas cosas reunidas». (Vincent van Gogh)</translation>
    </message>
    <message>
        <source>Build on %1</source>
        <translation>Compilado el %1</translation>
    </message>
    <message>
        <source>Host name:</source>
        <translation>Nombre de host:</translation>
    </message>
    <message>
        <source>Machine ID:</source>
        <translation>Id. del dispositivo:</translation>
    </message>
    <message>
        <source>CPU:</source>
        <translation>Procesador:</translation>
    </message>
    <message>
        <source>Logical processors:</source>
        <translation>Procesadores lógicos:</translation>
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
        <translation>Compilado con </translation>
    </message>
    <message>
        <source>%1 GB (Usable %2 GB)</source>
        <translation>%1 GB (%2 GB utilizable)</translation>
    </message>
</context>
<context>
    <name>QtDialogSetting</name>
    <message>
        <source>Manual close (%1)</source>
        <translation>Cierre manual (%1)</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <translation>%1 %2 Canción recomendada %3 %4</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Acerca de...</translation>
    </message>
    <message>
        <source>Monitors:</source>
        <translation>Monitores:</translation>
    </message>
    <message>
        <source>Frame rate:</source>
        <translation>Fotogramas por segundo:</translation>
    </message>
    <message>
        <source>Each monitor</source>
        <translation>Cada monitor por separado</translation>
    </message>
    <message>
        <source>One picture across all monitors</source>
        <translation>Una imagen en todos los monitores</translation>
    </message>
    <message>
        <source>Primary monitor only</source>
        <translation>Solo el monitor principal</translation>
    </message>
    <message>
        <source>Lightning</source>
        <translation>Relámpagos</translation>
    </message>
    <message numerus="yes">
        <source>%n frames per second</source>
        <translation>
            <numerusform>%n fotograma por segundo</numerusform>
            <numerusform>%n fotogramas por segundo</numerusform>
        </translation>
    </message>
</context>
</TS>
