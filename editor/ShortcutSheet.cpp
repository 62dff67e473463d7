/*
 * Holds the shortcut sheet's fixed text table in five languages and the geometry that lays it out.
 * shortcutCard centres an 800-wide card in the sheet, and shortcutRowOrigins walks the table top
 * to bottom, placing each row in one of two columns. The text helpers pick a row's strings by
 * language index and squeeze a font to fit its box. Everything is computed from the arguments and
 * the constant table with no shared state, so a painter can call these in any order on each
 * repaint.
 */
#include "editor/ShortcutSheet.h"

#include "ui/ShortcutText.h"

#include <algorithm>

namespace vorna
{
namespace
{
    // A heading keeps its title in keys, the texts shortcutKeyText returns, and empty texts in
    // actions; the true flag gives it the layout's taller heading step.
    constexpr ShortcutRow heading (const char* ja, const char* en, const char* ko, const char* zh, const char* es)
    {
        return { { ja, en, ko, zh, es }, { "", "", "", "", "" }, true };
    }

    // Pairs of key and action per language: ja, en, ko, zh, es.
    constexpr ShortcutRow entry (const char* jaKey, const char* jaAction, const char* enKey, const char* enAction,
                       const char* koKey, const char* koAction, const char* zhKey, const char* zhAction,
                       const char* esKey, const char* esAction)
    {
        // The arguments come as key-then-action pairs per language and are regrouped into one keys
        // array and one actions array, each in ja, en, ko, zh, es order, the order the language
        // index selects.
        return { { jaKey, enKey, koKey, zhKey, esKey }, { jaAction, enAction, koAction, zhAction, esAction }, false };
    }
} // namespace

// Rows are listed in drawing order, and the length is fixed by numShortcutRows; where the headings
// fall decides where shortcutRowOrigins can break to the second column.
const std::array<ShortcutRow, numShortcutRows> shortcutRows {
    heading ("電源", "POWER", "전원", "电源", "ALIMENTACIÓN"),
    entry ("クリック", "そのラックをON/OFF", "Click", "Toggle that rack", "클릭", "해당 랙 ON/OFF",
           "单击", "开关该机架", "Clic", "Enciende/apaga ese rack"),
    entry ("⌥+クリック", "そのラックだけON(ソロ)", "⌥+Click", "Solo that rack", "⌥+클릭", "그 랙만 ON(솔로)",
           "⌥+单击", "只开该机架(独奏)", "⌥+clic", "Solo ese rack"),
    entry ("⌘+クリック", "そのラック以外をON", "⌘+Click", "All racks except it", "⌘+클릭", "그 랙 외 전부 ON",
           "⌘+单击", "该机架以外全开", "⌘+clic", "Todos menos ese"),
    heading ("ラックの表示 (左下の■)", "RACK VIEW (■ bottom-left)", "랙 표시 (좌하단 ■)", "机架显示(左下■)", "VISTA DE RACKS (■)"),
    entry ("クリック", "そのラックを表示/HIDE", "Click", "Show / hide that rack", "클릭", "그 랙 표시/숨김",
           "单击", "显示/隐藏该机架", "Clic", "Muestra/oculta ese rack"),
    entry ("⌥+クリック", "その段だけ表示", "⌥+Click", "Show only that rack", "⌥+클릭", "그 단만 표시",
           "⌥+单击", "只显示该层", "⌥+clic", "Solo esa etapa"),
    entry ("⌘+クリック", "その段以外を表示", "⌘+Click", "Show all except it", "⌘+클릭", "그 단 외 표시",
           "⌘+单击", "显示其他层", "⌘+clic", "Todas menos esa"),
    entry ("HIDE中のLED", "クリックで電源ON/OFF", "LED while hidden", "Click = power toggle", "숨김 중 LED", "클릭=전원 ON/OFF",
           "隐藏时的LED", "单击=电源开关", "LED oculto", "Clic = encendido"),
    heading ("ノブ・数値", "KNOBS & VALUES", "노브·수치", "旋钮·数值", "MANDOS Y VALORES"),
    entry ("ダブルクリック(ノブ)", "初期値に戻す", "Double-click knob", "Reset to default", "더블클릭(노브)", "초기값으로",
           "双击(旋钮)", "恢复默认", "Doble clic (mando)", "Restablecer"),
    entry ("ダブルクリック(数値)", "数値を直接入力", "Double-click value", "Type a value", "더블클릭(수치)", "직접 입력",
           "双击(数值)", "直接输入", "Doble clic (valor)", "Escribe un valor"),
    entry ("銘板を2回クリック", "そのラックをリセット(CLEAN)", "Click rack name twice", "Reset that rack (CLEAN)",
           "명판 2회 클릭", "그 랙 리셋(CLEAN)", "铭牌点两次", "重置该机架(CLEAN)", "Nombre del rack ×2", "Resetea ese rack (CLEAN)"),
    heading ("オート4兄弟", "AUTO BROS.", "AUTO 4형제", "AUTO四兄弟", "AUTO ×4"),
    entry ("AUTO TRIM", "入口の音量を自動で(TRIMノブ左下)", "AUTO TRIM", "Auto input level (by TRIM knob)",
           "AUTO TRIM", "입구 음량 자동(TRIM 노브 옆)", "AUTO TRIM", "自动入口音量(TRIM旋钮旁)",
           "AUTO TRIM", "Nivel de entrada auto (junto a TRIM)"),
    entry ("AUTO FIZZO!", "音を判別して自動設定・実験(FIZZO!の左)", "AUTO FIZZO!", "Listens & sets VORNA — beta (left of FIZZO!)",
           "AUTO FIZZO!", "소리 판별 자동 설정·실험(FIZZO! 왼쪽)", "AUTO FIZZO!", "识音自动设置·实验(FIZZO!左)",
           "AUTO FIZZO!", "Escucha y ajusta — beta (junto a FIZZO!)"),
    entry ("AUTO PILOT", "GAINの正解に自動で着地(GAINノブ左下)", "AUTO PILOT", "Lands on the right GAIN (by GAIN knob)",
           "AUTO PILOT", "정답 GAIN에 자동 착지(GAIN 노브 옆)", "AUTO PILOT", "自动落到正确GAIN(GAIN旋钮旁)",
           "AUTO PILOT", "Aterriza en la GAIN justa"),
    entry ("ランプをクリック", "それぞれON/OFF", "Click a lamp", "Toggle each one", "램프 클릭", "각각 ON/OFF",
           "单击灯", "各自开关", "Clic en una lámpara", "Cada uno ON/OFF"),
    entry ("AUTO中にノブを掴む", "実効値からマニュアルに引き継ぐ", "Grab a knob during AUTO", "Hand over to manual",
           "AUTO 중 노브 잡기", "실효값에서 수동으로", "AUTO时抓旋钮", "从实际值转为手动", "Agarra el mando en AUTO", "Pasa a manual"),
    heading ("プリセット", "PRESETS", "프리셋", "预设", "PRESETS"),
    entry ("▲ / ▼", "プリセットを順送り", "▲ / ▼", "Step through presets", "▲ / ▼", "프리셋 순환",
           "▲ / ▼", "逐个切换预设", "▲ / ▼", "Recorre presets"),
    entry ("ファイルをドロップ", ".vornapreset を読み込み", "Drop a file", "Load .vornapreset", "파일 드롭", ".vornapreset 불러오기",
           "拖入文件", "加载 .vornapreset", "Suelta un archivo", "Carga .vornapreset"),
    heading ("VORNA (帯)", "VORNA (BANDS)", "VORNA (밴드)", "VORNA (频段)", "VORNA (BANDAS)"),
    entry ("帯(L/M/H)をドラッグ", "狙い所(POCKET)を動かす", "Drag L/M/H band", "Move the target zone",
           "밴드(L/M/H) 드래그", "포켓(POCKET) 이동", "拖动L/M/H带", "移动目标区", "Arrastra la banda", "Mueve la zona (POCKET)"),
    entry ("ストリップ右クリック", "帯域SOLO", "Right-click strip", "Solo the band", "스트립 우클릭", "대역 SOLO",
           "右键条带", "频段独奏", "Clic derecho en la tira", "Solo de banda"),
    entry ("⌥+右クリック", "帯域MUTE", "⌥+Right-click", "Mute the band", "⌥+우클릭", "대역 MUTE",
           "⌥+右键", "频段静音", "⌥+clic derecho", "Silencia la banda"),
    heading ("KOL-L2", "KOL-L2", "KOL-L2", "KOL-L2", "KOL-L2"),
    heading ("FIRE WATCH", "FIRE WATCH", "FIRE WATCH", "FIRE WATCH", "FIRE WATCH"),
    entry ("ノブ横の琥珀のポッチ", "焦がし中(狙いなら気にしない)", "Amber dot by a knob", "Searing (fine if intended)",
           "노브 옆 호박색 점", "지지는 중(의도면 OK)", "旋钮旁琥珀点", "正在烧灼(有意则无妨)",
           "Punto ámbar junto al mando", "Quemando (bien si es a propósito)"),
    entry ("赤いポッチ", "割れの危険。少し戻して", "Red dot", "Clipping danger - back off", "빨간 점", "클리핑 위험, 살짝 되돌리기",
           "红点", "有削波危险，稍回一点", "Punto rojo", "Riesgo de clip: retrocede"),
    entry ("FIZZO!の横に出たら", "下げるならFIZZO!が近道", "Dot next to FIZZO!", "FIZZO! is the shortcut down",
           "FIZZO! 옆에 뜨면", "내리려면 FIZZO!가 지름길", "出现在FIZZO!旁", "要降就用FIZZO!最快", "Junto a FIZZO!", "FIZZO! es el atajo"),
    heading ("その他", "MISC", "기타", "其他", "OTROS"),
    entry ("ロゴをクリック", "クレジット / SIZE / 言語", "Click the logo", "Credits / size / language",
           "로고 클릭", "크레딧 / SIZE / 언어", "单击标志", "制作人员/SIZE/语言", "Clic en el logo", "Créditos / tamaño / idioma"),
    entry ("⌥+ロゴ", "チュートリアルをもう一度", "⌥+Logo", "Replay the tutorial", "⌥+로고", "튜토리얼 다시 보기",
           "⌥+标志", "重看教程", "⌥+logo", "Repite el tutorial"),
    entry ("SKINページで ↑↓", "スキンを順送り", "↑↓ in SKIN page", "Step through skins", "SKIN 페이지에서 ↑↓", "스킨 순환",
           "SKIN页按↑↓", "逐个换肤", "↑↓ en página SKIN", "Recorre skins"),
};

juce::Font shortcutFont (const ShortcutTextStyle& style)
{
    return juce::Font (juce::FontOptions (style.fontHeight, style.bold ? juce::Font::bold : juce::Font::plain));
}

juce::Font shortcutFittedFont (const ShortcutTextStyle& style, const juce::String& text)
{
    const auto font = shortcutFont (style);
    const float width = juce::GlyphArrangement::getStringWidth (font, text);
    // A little room for rounding, so the squeezed line is never judged too long and cut.
    const float room = (float) style.box.getWidth() - 0.5f;
    // Text that already fits keeps full width; a zero width also returns here, so the division
    // below never divides by zero.
    if (width <= room || width <= 0.0f)
        return font;
    // Scales by room over width: a key 150 wide in the 138-wide key box gets room 137.5 and a
    // scale of about 0.917 times the current one.
    return font.withHorizontalScale (font.getHorizontalScale() * room / width);
}

juce::String shortcutKeyText (const ShortcutRow& row, int language)
{
    // The language index is clamped to 0..4 before indexing, so an index such as 7 shows the es
    // text instead of reading past the array.
    return shortcutTextForWindows (juce::String::fromUTF8 (row.keys[(size_t) std::clamp (language, 0, 4)]));
}

juce::String shortcutActionText (const ShortcutRow& row, int language)
{
    // Actions get the same clamp and the same shortcutTextForWindows pass as keys; a heading
    // yields its empty action text.
    return shortcutTextForWindows (juce::String::fromUTF8 (row.actions[(size_t) std::clamp (language, 0, 4)]));
}

juce::String shortcutCloseLabel (int language)
{
    // One label per language index, in the table's ja, en, ko, zh, es order.
    static const char* const labels[] = { "閉じる  (esc)", "CLOSE  (esc)", "닫기  (esc)", "关闭  (esc)", "CERRAR  (esc)" };
    return juce::String::fromUTF8 (labels[std::clamp (language, 0, 4)]);
}

ShortcutCard shortcutCard (int sheetWidth, int sheetHeight)
{
    ShortcutCard card;
    // The card is at most 680 tall and leaves at least 40 pixels of the sheet; for a 900 by 600
    // sheet the height is min (560, 680) = 560.
    card.height = std::min (sheetHeight - 40, 680);
    // The card is 800 wide and centred with integer division: x = (900 - 800) / 2 = 50 and top =
    // (600 - 560) / 2 = 20.
    card.x = (sheetWidth - 800) / 2;
    card.top = (sheetHeight - card.height) / 2;
    // The close button sits 650 in from the card's left and 40 up from its bottom, here at (700,
    // 540), 130 by 26.
    card.closeButton = { card.x + 650, card.top + card.height - 40, 130, 26 };
    return card;
}

std::array<juce::Point<int>, numShortcutRows> shortcutRowOrigins (const ShortcutCard& card)
{
    std::array<juce::Point<int>, numShortcutRows> origins;
    // The first column starts 24 in and 46 below the card top, and rows may reach 52 above the
    // card bottom; for the card above that is y 66 down to a bottom of 528.
    int x = card.x + 24, y = card.top + 46;
    const int bottom = card.top + card.height - 52;
    bool secondColumn = false;

    for (size_t i = 0; i < shortcutRows.size(); ++i)
    {
        const bool isHeading = shortcutRows[i].heading;
        // A heading needs room for itself and a few entries, so it never ends a column.
        if (! secondColumn && y + (isHeading ? 79 : 19) > bottom)
        {
            secondColumn = true;
            x = card.x + 418;
            y = card.top + 46;
        }
        origins[i] = { x, y };
        // These steps match the heights the test above adds.
        y += isHeading ? 22 : 19;
    }
    return origins;
}

int firstSecondColumnRow (const ShortcutCard& card)
{
    // Returns the first row whose x differs from row 0's; rows move right only once, so that row
    // is the column break.
    const auto origins = shortcutRowOrigins (card);
    for (int i = 0; i < numShortcutRows; ++i)
        if (origins[(size_t) i].x != origins[0].x)
            return i;
    return numShortcutRows;
}
} // namespace vorna
