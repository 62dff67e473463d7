/*
 * Holds the interface text table and its one bounds-checked lookup. Callers choose a cell by game
 * language and row number, so row numbers act as keys and the rows must keep their order. Adding a
 * row also means raising numUiStrings, because the table's size comes from it.
 */
#include "game/graphics/GameTexts.h"

namespace vorna
{
// Columns in game-language order: ja, en, zh, ko, es. Japanese words are spaced with the ideographic
// space where the layout was made for it (written \u3000 so it can be seen here).
const char* const uiStringTable[numUiStrings][5] = {
    /*  0 */ { "デダドひめ", "Princess Dedad", "德达德公主", "데다드 공주", "Princesa Dedad" },
    /*  1 */ { "デダドひめ", "Dedad", "德达德公主", "데다드공주", "Dedad" },
    /*  2 */ { "デダド", "Princess", "德达德", "데다드", "Princesa" },
    /*  3 */ { "はい", "Yes", "好的", "네", "Sí" },
    /*  4 */ { "いいえ", "No", "不了", "아니요", "No" },
    /*  5 */ { "もどる", "Back", "返回", "돌아가기", "Volver" },
    /*  6 */ { "つぎへ", "Next", "继续", "다음", "Seguir" },
    /*  7 */ { "もういちど", "Again", "再看一次", "다시", "Repetir" },
    /*  8 */ { "あたらしい", "Go to", "要前往", "새로운", "¿Ir a" },
    /*  9 */ { "めんに", "a new", "新的", "스테이지로", "un nivel" },
    /* 10 */ { "すすみますか？", "stage?", "关卡吗？", "갈까요?", "nuevo?" },
    /* 11 */ { "タップで\u3000スタート", "Tap to start", "点击开始", "탭하면 시작", "Toca para empezar" },
    /* 12 */ { "あそぶ\u3000めんを\u3000タップ", "Tap a stage to play", "点击要玩的关卡", "놀 스테이지를 탭", "Toca un nivel" },
    /* 13 */ { "スーパーキングポス！", "Super King POS!", "超级POS王！", "슈퍼 킹 POS!", "¡Súper Rey POS!" },
    /* 14 */ { "ぐれいと!!", "GREAT!!", "GREAT!!", "GREAT!!", "GREAT!!" },
    /* 15 */ { "スーパーキングポスボーナス", "Super King POS Bonus", "超级POS王奖励", "슈퍼 킹 POS 보너스", "Bono Súper Rey POS" },
    /* 16 */ { "キングポスボーナス", "King POS Bonus", "POS王奖励", "킹 POS 보너스", "Bono Rey POS" },
    /* 17 */ { "もういちど", "Retry", "再来一次", "다시", "Repetir" },
    /* 18 */ { "つぎへ", "Next", "下一关", "다음", "Seguir" },
    /* 19 */ { "タイトルへ", "To Title", "回到标题", "타이틀로", "Al título" },
    /* 20 */ { "マップへ", "To Map", "回到地图", "맵으로", "Al mapa" },
    /* 21 */ { "タップで\u3000つづける", "Tap to continue", "点击继续", "탭하면 계속", "Toca para seguir" },
    /* 22 */ { "スマホで あそぶ", "Play on your phone", "用手机玩", "폰으로 놀기", "Juega en el móvil" },
    /* 23 */ { "同じWi-Fiで、カメラでQRを読む", "Same Wi-Fi, then scan the QR", "连同一Wi-Fi，用相机扫QR码", "같은 Wi-Fi에서 카메라로 QR을", "Misma Wi-Fi y escanea el QR" },
    /* 24 */ { "みんな", "Friends", "伙伴", "친구들", "Amigos" },
    /* 25 */ { "すくった\u3000みんな", "Friends Saved", "帮助过的伙伴", "구한 친구들", "Amigos salvados" },
    /* 26 */ { "人", "", "人", "명", "" },
    /* 27 */ { "ほぞん\u3000しました", "Saved", "已保存", "저장했어요", "Guardado" },
    /* 28 */ { "つづける", "Resume", "继续", "계속하기", "Seguir" },
    /* 29 */ { "おと", "Sound", "声音", "소리", "Sonido" },
    /* 30 */ { "スマホで\u3000あそぶ", "Play on phone", "用手机玩", "폰으로 놀기", "Jugar en móvil" },
    /* 31 */ { "とじる", "Close", "关闭", "닫기", "Cerrar" },
    /* 32 */ { "スキン", "Skin", "外观", "스킨", "Aspecto" },
    /* 33 */ { "フィルター\u3000なし", "No filter", "无滤镜", "필터 없음", "Sin filtro" },
    /* 34 */ { "ブラウンかん", "CRT", "显像管", "브라운관", "CRT" },
    /* 35 */ { "えきしょう", "LCD", "液晶", "액정", "LCD" },
    /* 36 */ { "ガラス", "Glass", "玻璃", "유리", "Cristal" },
    /* 37 */ { "よごれ", "Dust", "污渍", "얼룩", "Polvo" },
    /* 38 */ { "おおきさ", "Size", "大小", "크기", "Tamaño" },
    /* 39 */ { "スキンと おおきさ", "Skin & Size", "外观和大小", "스킨과 크기", "Skin y tamaño" },
    /* 40 */ { "けってい", "OK", "确定", "확인", "Aceptar" },
    /* 41 */ { "ぶるぶる", "Vibration", "振动", "진동", "Vibración" },
    /* 42 */ { "みんな", "Everyone", "大家", "모두", "Todos" },
    /* 43 */ { "なまえを\u3000３もじで", "Your name in", "用3个字母", "이름을 3글자로", "Tu nombre en" },
    /* 44 */ { "せかいに\u3000のこそう！", "3 letters, world!", "登上世界排行！", "세계에 남기자!", "3 letras. ¡Al mundo!" },
    /* 45 */ { "きろくに\u3000のこそう！", "3 letters!", "留下记录吧！", "기록에 남기자!", "3 letras. ¡Adelante!" },
    /* 46 */ { "せかいの\u3000みんな", "players worldwide", "全世界的玩家", "전 세계 친구들", "todo el mundo" },
    /* 47 */ { "ゼルゼルだん", "the Zeruzeru Gang", "泽鲁泽鲁团", "제루제루단", "la Banda Zeruzeru" },
    /* 48 */ { "またまた\u3000とうじょう！", "Here again!", "再次登场！", "또또 등장!", "¡Otra vez aquí!" },
    /* 49 */ { "おてもとの\u3000スマホでも", "You can play on", "用你手边的手机", "손에 든 폰으로도", "¡También puedes" },
    /* 50 */ { "あそべるよ", "your phone, too!", "也能玩哦", "놀 수 있어요", "jugar en tu móvil!" },
    /* 51 */ { "このQRコードを\u3000よんでみて", "Scan this QR code?", "扫一扫这个QR码吧", "이 QR코드를 읽어 봐요", "¿Escaneas este QR?" },
};

juce::String uiString (int language, int row)
{
    // A row or language out of range returns an empty String instead of reading past the table.
    if (row < 0 || row >= numUiStrings || language < 0 || language >= 5)
        return {};
    // fromUTF8 decodes the stored bytes, and an empty cell gives an empty String.
    return juce::String::fromUTF8 (uiStringTable[row][language]);
}
} // namespace vorna
