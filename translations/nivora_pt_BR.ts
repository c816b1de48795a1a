<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>QtDialogAbout</name>
    <message>
        <source>Written by the %1 developers (MIT License)</source>
        <translation>Escrito pelos desenvolvedores do %1 (Licença MIT)</translation>
    </message>
    <message>
        <source>Based on %1 shader</source>
        <translation>Baseado no shader %1</translation>
    </message>
    <message>
        <source>“The great doesn’t happen through impulse alone, and is a succession of little things that are brought together.” (Vincent van Gogh)</source>
        <translation>“Grandes coisas não são feitas por impulso, mas por uma sucessão de pequenas coisas reunidas.” (Vincent van Gogh)</translation>
    </message>
    <message>
        <source>Build on %1</source>
        <translation>Data da compilação: %1</translation>
    </message>
    <message>
        <source>Host name:</source>
        <translation>Nome do host:</translation>
    </message>
    <message>
        <source>Machine ID:</source>
        <translation>ID do dispositivo:</translation>
    </message>
    <message>
        <source>CPU:</source>
        <translation>Processador:</translation>
    </message>
    <message>
        <source>Logical processors:</source>
        <translation>Processadores lógicos:</translation>
    </message>
    <message>
        <source>RAM:</source>
        <translation>Memória RAM:</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>Sistema:</translation>
    </message>
    <message>
        <source>Compiled with </source>
        <translation>Compilado com </translation>
    </message>
    <message>
        <source>%1 GB (Usable %2 GB)</source>
        <translation>%1 GB (%2 GB utilizável)</translation>
    </message>
</context>
<context>
    <name>QtDialogSetting</name>
    <message>
        <source>Manual close (%1)</source>
        <translation>Fechamento manual (%1)</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <translation>%1 %2 Música recomendada %3 %4</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Sobre...</translation>
    </message>
    <message>
        <source>Monitors:</source>
        <translation>Monitores:</translation>
    </message>
    <message>
        <source>Frame rate:</source>
        <translation>Taxa de quadros:</translation>
    </message>
    <message>
        <source>Each monitor</source>
        <translation>Cada monitor separado</translation>
    </message>
    <message>
        <source>One picture across all monitors</source>
        <translation>Uma imagem em todos os monitores</translation>
    </message>
    <message>
        <source>Primary monitor only</source>
        <translation>Somente o monitor principal</translation>
    </message>
    <message>
        <source>Lightning</source>
        <translation>Relâmpagos</translation>
    </message>
    <message numerus="yes">
        <source>%n frames per second</source>
        <translation>
            <numerusform>%n quadro por segundo</numerusform>
            <numerusform>%n quadros por segundo</numerusform>
        </translation>
    </message>
</context>
</TS>
