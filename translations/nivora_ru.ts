<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>QtDialogAbout</name>
    <message>
        <source>Written by the %1 developers (MIT License)</source>
        <translation>Разработано авторами %1 (лицензия MIT)</translation>
    </message>
    <message>
        <source>Based on %1 shader</source>
        <translation>Основано на шейдере %1</translation>
    </message>
    <message>
        <source>“The great doesn’t happen through impulse alone, and is a succession of little things that are brought together.” (Vincent van Gogh)</source>
        <translation>«Великое не совершается под влиянием порыва: оно складывается из множества мелочей, соединённых воедино». (Винсент ван Гог)</translation>
    </message>
    <message>
        <source>Build on %1</source>
        <translation>Дата сборки: %1</translation>
    </message>
    <message>
        <source>Host name:</source>
        <translation>Имя компьютера:</translation>
    </message>
    <message>
        <source>Machine ID:</source>
        <translation>Код устройства:</translation>
    </message>
    <message>
        <source>CPU:</source>
        <translation>Процессор:</translation>
    </message>
    <message>
        <source>Logical processors:</source>
        <translation>Логических процессоров:</translation>
    </message>
    <message>
        <source>RAM:</source>
        <translation>Оперативная память:</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>Система:</translation>
    </message>
    <message>
        <source>Compiled with </source>
        <translation>Собрано по стандарту </translation>
    </message>
    <message>
        <source>%1 GB (Usable %2 GB)</source>
        <translation>%1 ГБ (доступно: %2 ГБ)</translation>
    </message>
</context>
<context>
    <name>QtDialogSetting</name>
    <message>
        <source>Manual close (%1)</source>
        <translation>Закрывать вручную (%1)</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <translation>%1 %2 Рекомендуемая мелодия %3 %4</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>О программе...</translation>
    </message>
    <message>
        <source>Monitors:</source>
        <translation>Мониторы:</translation>
    </message>
    <message>
        <source>Frame rate:</source>
        <translation>Частота кадров:</translation>
    </message>
    <message>
        <source>Each monitor</source>
        <translation>Каждый монитор отдельно</translation>
    </message>
    <message>
        <source>One picture across all monitors</source>
        <translation>Одно изображение на все мониторы</translation>
    </message>
    <message>
        <source>Primary monitor only</source>
        <translation>Только основной монитор</translation>
    </message>
    <message>
        <source>Lightning</source>
        <translation>Молнии</translation>
    </message>
    <message numerus="yes">
        <source>%n frames per second</source>
        <translation>
            <numerusform>%n кадр в секунду</numerusform>
            <numerusform>%n кадра в секунду</numerusform>
            <numerusform>%n кадров в секунду</numerusform>
        </translation>
    </message>
</context>
</TS>
