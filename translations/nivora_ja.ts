<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>QtDialogAbout</name>
    <message>
        <source>Written by the %1 developers (MIT License)</source>
        <translation>作成: %1 の開発者 (MIT ライセンス)</translation>
    </message>
    <message>
        <source>Based on %1 shader</source>
        <translation>%1 シェーダーに基づく</translation>
    </message>
    <message>
        <source>“The great doesn’t happen through impulse alone, and is a succession of little things that are brought together.” (Vincent van Gogh)</source>
        <translation>「偉大なことは衝動だけで成し遂げられるものではなく、小さなことの積み重ねによって成し遂げられる。」(フィンセント・ファン・ゴッホ)</translation>
    </message>
    <message>
        <source>Build on %1</source>
        <translation>ビルド日: %1</translation>
    </message>
    <message>
        <source>Host name:</source>
        <translation>ホスト名:</translation>
    </message>
    <message>
        <source>Machine ID:</source>
        <translation>デバイス ID:</translation>
    </message>
    <message>
        <source>CPU:</source>
        <translation>プロセッサ:</translation>
    </message>
    <message>
        <source>Logical processors:</source>
        <translation>論理プロセッサ数:</translation>
    </message>
    <message>
        <source>RAM:</source>
        <translation>メモリ:</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>システム:</translation>
    </message>
    <message>
        <source>Compiled with </source>
        <translation>言語規格: </translation>
    </message>
    <message>
        <source>%1 GB (Usable %2 GB)</source>
        <translation>%1 GB (%2 GB 使用可能)</translation>
    </message>
</context>
<context>
    <name>QtDialogSetting</name>
    <message>
        <source>Manual close (%1)</source>
        <translation>手動で閉じる (%1)</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <translation>%1 %2 おすすめの曲 %3 %4</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>バージョン情報...</translation>
    </message>
    <message>
        <source>Monitors:</source>
        <translation>モニター:</translation>
    </message>
    <message>
        <source>Frame rate:</source>
        <translation>フレームレート:</translation>
    </message>
    <message>
        <source>Each monitor</source>
        <translation>モニターごと</translation>
    </message>
    <message>
        <source>One picture across all monitors</source>
        <translation>全モニターで 1 枚の画像</translation>
    </message>
    <message>
        <source>Primary monitor only</source>
        <translation>プライマリモニターのみ</translation>
    </message>
    <message>
        <source>Lightning</source>
        <translation>稲妻</translation>
    </message>
    <message numerus="yes">
        <source>%n frames per second</source>
        <translation>
            <numerusform>毎秒 %n フレーム</numerusform>
        </translation>
    </message>
</context>
</TS>
