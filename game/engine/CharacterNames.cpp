#include "game/engine/CharacterNames.h"

namespace vorna
{
juce::String characterDisplayName (int character)
{
    // In the order of characterKeys: tabizuki, oji, neko, pano, honya, succer, melody, rufo.
    static const char* const names[] = {
        "\xe3\x82\xbf\xe3\x83\x93\xe3\x82\xba\xe3\x82\xad",             // タビズキ
        "\xe3\x82\xaa\xe3\x82\xb8",                                     // オジ
        "\xe3\x83\x8d\xe3\x82\xb3",                                     // ネコ
        "\xe3\x83\x91\xe3\x83\x8e",                                     // パノ
        "\xe3\x83\x9b\xe3\x83\xb3\xe3\x83\xa4",                         // ホンヤ
        "\xe3\x82\xb5\xe3\x83\x83\xe3\x82\xab\xe3\x83\xbc",             // サッカー
        "\xe3\x83\xa1\xe3\x83\xad\xe3\x83\x87\xe3\x82\xa3",             // メロディ
        "\xe3\x83\xab\xe3\x83\x95\xe3\x82\xa9",                         // ルフォ
    };
    return juce::String::fromUTF8 (names[juce::jlimit (0, 7, character)]);
}
} // namespace vorna
