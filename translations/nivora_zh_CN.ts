<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QtDialogAbout</name>
    <message>
        <source>Written by the %1 developers (MIT License)</source>
        <translation>由 %1 开发者编写 (MIT 许可证)</translation>
    </message>
    <message>
        <source>Based on %1 shader</source>
        <translation>基于 %1 着色器</translation>
    </message>
    <message>
        <source>“The great doesn’t happen through impulse alone, and is a succession of little things that are brought together.” (Vincent van Gogh)</source>
        <translation>“伟大的事业不是靠一时冲动完成的，而是由一系列小事汇聚而成的。”(文森特·梵高)</translation>
    </message>
    <message>
        <source>Build on %1</source>
        <translation>构建日期: %1</translation>
    </message>
    <message>
        <source>Host name:</source>
        <translation>主机名:</translation>
    </message>
    <message>
        <source>Machine ID:</source>
        <translation>设备 ID:</translation>
    </message>
    <message>
        <source>CPU:</source>
        <translation>处理器:</translation>
    </message>
    <message>
        <source>Logical processors:</source>
        <translation>逻辑处理器:</translation>
    </message>
    <message>
        <source>RAM:</source>
        <translation>内存:</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>系统:</translation>
    </message>
    <message>
        <source>Compiled with </source>
        <translation>语言标准: </translation>
    </message>
    <message>
        <source>%1 GB (Usable %2 GB)</source>
        <translation>%1 GB (%2 GB 可用)</translation>
    </message>
</context>
<context>
    <name>QtDialogSetting</name>
    <message>
        <source>Manual close (%1)</source>
        <translation>手动关闭 (%1)</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <translation>%1 %2 推荐曲目 %3 %4</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>关于...</translation>
    </message>
    <message>
        <source>Monitors:</source>
        <translation>显示器:</translation>
    </message>
    <message>
        <source>Frame rate:</source>
        <translation>帧率:</translation>
    </message>
    <message>
        <source>Each monitor</source>
        <translation>每个显示器各自显示</translation>
    </message>
    <message>
        <source>One picture across all monitors</source>
        <translation>所有显示器显示一幅画面</translation>
    </message>
    <message>
        <source>Primary monitor only</source>
        <translation>仅主显示器</translation>
    </message>
    <message>
        <source>Lightning</source>
        <translation>闪电</translation>
    </message>
    <message numerus="yes">
        <source>%n frames per second</source>
        <translation>
            <numerusform>每秒 %n 帧</numerusform>
        </translation>
    </message>
</context>
</TS>
