/*
 * Tests for the skin palette, whose values live in shared ThemePalette statics that
 * applyThemePalette overwrites. Each test applies a skin before reading, so the state left by
 * earlier tests does not matter. Expected values are kept as 32-bit words: colours as ARGB, flags
 * as 0 or 1, numbers as their float bits. This lets one table compare every kind of entry exactly.
 * paletteEntries gives the entries in write order, and paletteValue reads each one as such a word.
 * The tests check the count and order of the entries, the fixed value of every entry in every
 * skin, text contrast, out-of-range skin indices and that switching skins leaves nothing behind.
 */
#include "ui/ColourUtils.h"
#include "ui/ThemePalette.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>

using namespace vorna;

namespace
{
// The float is reinterpreted bit for bit, so numbers are compared exactly rather than within a
// tolerance.
std::uint32_t asWord (float f) { return std::bit_cast<std::uint32_t> (f); }

// One expected entry, a role name and its word, used for the full skin 0 table.
struct Expected
{
    const char* role;
    std::uint32_t value;
};

// One role with one expected word for each of the 16 skins, indexed by skin number.
struct PerSkin
{
    const char* role;
    std::array<std::uint32_t, 16> values;
};

// Skin 0, every entry in write order.
const std::vector<Expected> skinZero {
    { "background", 0xFF09090Au },
    { "panel", 0xFF191A1Cu },
    { "popupBackground", 0xFF111214u },
    { "inset", 0xFF0D0E10u },
    { "edgeLine", 0xFF37342Cu },
    { "faceMid", 0xFFD2C3A2u },
    { "faceLight", 0xFFE5D8BAu },
    { "faceDark", 0xFFA1937Au },
    { "faceInk", 0xFF302C21u },
    { "accent", 0xFFE6C878u },
    { "text", 0xFFDDCB90u },
    { "textDim", 0xFF8F7D52u },
    { "lcdText", 0xFF6FDD6Au },
    { "lcdDim", 0xFF26401Fu },
    { "lcdBackground", 0xFF0C110Bu },
    { "lcdBorder", 0xFF2F332Cu },
    { "ledOn", 0xFF52E368u },
    { "ledOff", 0xFF26231Du },
    { "thresholdLitOver", 0xFF49D94Bu },
    { "thresholdUnlitUnder", 0xFF1B1C16u },
    { "thresholdBackground", 0xFF0B0C0Bu },
    { "knobBodyDark", 0xFF141416u },
    { "knobBodyLight", 0xFF474338u },
    { "knobPointer", 0xFFE9D8A6u },
    { "spectrumPoint", 0xFF6FDD6Au },
    { "spectrumAnalyser", 0xFF3FAE46u },
    { "useCaseA", 0xFFCAA64Au },
    { "useCaseB", 0xFFE6CD82u },
    { "useCaseC", 0xFFB0873Au },
    { "thresholdLitUnder", 0xFF8A7D5Eu },
    { "bandLow", 0xFFCAA64Au },
    { "bandMid", 0xFFD9B45Bu },
    { "bandHigh", 0xFFE6CD82u },
    { "bandLowEdge", 0xFF8F7D52u },
    { "bandMidEdge", 0xFF8F7D52u },
    { "bandHighEdge", 0xFF8F7D52u },
    { "popupHighlight", 0xFF302A18u },
    { "spectrumGrid", 0xFF262421u },
    { "thresholdUnlitOver", 0xFF272213u },
    { "scopeBackground", 0xFF0E0D0Au },
    { "scopeRing", 0x2AD9B45Bu },
    { "scopeAxis", 0x22D9B45Bu },
    { "scopeRim", 0x66C8503Au },
    { "scopeGlow", 0x12FF4030u },
    { "scopeGlowEdge", 0x30FF4030u },
    { "scopeCurve", 0xFFD9B45Bu },
    { "scopeFill", 0xFF6FDD6Au },
    { "scopeLabel", 0xFF8F7D52u },
    { "scopeLabelHot", 0xFFC8503Au },
    { "scopeHold", 0xFFFFC04Au },
    { "scopeGuide", 0xFF5AB4F0u },
    { "screwLight", 0xFFECE6D6u },
    { "screwShade", 0xFF8A8270u },
    { "screwEdge", 0xFF3D372Au },
    { "pageTabText", 0xFFD9B45Bu },
    { "spectrumPeakPoint", 0xFF6FDD6Au },
    { "thresholdMarker", 0xFF6FDD6Au },
    { "spectrumCurve", 0xFF8F7D52u },
    { "knobOutline", 0xFF0A0A0Cu },
    { "rockerHousing", 0xFF08080Au },
    { "rockerRim", 0xFF060608u },
    { "rockerSunkTop", 0xFF121316u },
    { "rockerSunkBottom", 0xFF0D0E10u },
    { "rockerRaisedTop", 0xFF45474Eu },
    { "rockerRaisedBottom", 0xFF2A2B30u },
    { "sliderTrack", 0xFF221F19u },
    { "lampHighlight", 0xFF9DF5B8u },
    { "lampOn", 0xFF45D06Eu },
    { "lampBase", 0xFF238544u },
    { "lampOffHighlight", 0xFF1D4527u },
    { "lampOffBase", 0xFF0E2114u },
    { "lampBezelTop", 0xFF474540u },
    { "lampBezelBottom", 0xFF0B0B0Au },
    { "monoBadgeGlow", 0xFF5FE07Du },
    { "lcdAccent", 0u },
    { "hsbDarkening", 0u },
    { "faceplateAccentScale", asWord (0.72f) },
    { "bandTextDarken", asWord (0.0f) },
    { "sparkles", 0u },
    { "titleStripTop", 0xFF191A1Cu },
    { "titleStripBottom", 0xFF111214u },
    { "iconInk", 0xFFDDCB90u },
    { "wordmark", 0xFF8F7D52u },
    { "heading", 0xFFE6C878u },
    { "screws", 1u },
    { "lcdButtonEdge", asWord (0.45f) },
    { "bandTint", asWord (0.0f) },
    { "flatLook", 0u },
};

// Entries each skin sets to its own listed value (skins 0..15).
const std::vector<PerSkin> listed {
    { "background", { 0xFF09090Au, 0xFF09090Au, 0xFF08080Au, 0xFF0C0C0Cu, 0xFF030917u, 0xFFB8BFDEu, 0xFFE0C4BCu, 0xFFBCD8CCu, 0xFFCEBEDEu, 0xFF0E1318u, 0xFF141719u, 0xFF909091u, 0xFF141819u, 0xFF080B0Eu, 0xFF080B0Du, 0xFF090C0Du } },
    { "panel", { 0xFF191A1Cu, 0xFF191A1Cu, 0xFF1B1C20u, 0xFF1F1F20u, 0xFF0C1328u, 0xFFE5E9F6u, 0xFFFCEFE6u, 0xFFE7F3EEu, 0xFFEEE4F0u, 0xFF19232Bu, 0xFF2C3035u, 0xFFADADAEu, 0xFF1E211Fu, 0xFF0C1215u, 0xFF0C1013u, 0xFF0D1113u } },
    { "popupBackground", { 0xFF111214u, 0xFF111214u, 0xFF121316u, 0xFF181616u, 0xFF081021u, 0xFFDBE4F5u, 0xFFFBE3DBu, 0xFFD6EFEAu, 0xFFE7DBECu, 0xFF141B24u, 0xFF191D22u, 0xFFA9A9AAu, 0xFF161917u, 0xFF0D1114u, 0xFF0D1012u, 0xFF0D1012u } },
    { "inset", { 0xFF0D0E10u, 0xFF0D0E10u, 0xFF0E0F12u, 0xFF0F0E0Eu, 0xFF07101Eu, 0xFFD0D7F1u, 0xFFF5D6CFu, 0xFFC9E6DBu, 0xFFD9CCE7u, 0xFF10161Cu, 0xFF151A1Fu, 0xFF9C9C9Du, 0xFF101312u, 0xFF080B0Eu, 0xFF080B0Du, 0xFF090C0Du } },
    { "faceMid", { 0xFFD2C3A2u, 0xFF232428u, 0xFFD2C3A2u, 0xFF1E2121u, 0xFF0B2539u, 0xFFB6CCF1u, 0xFFF1AFB0u, 0xFFAED5CFu, 0xFFE9DEF0u, 0xFF3B4450u, 0xFF888D94u, 0xFFC8C7C7u, 0xFF3C4144u, 0xFF04ACDBu, 0xFFDE2571u, 0xFFCFEC02u } },
    { "faceLight", { 0xFFE5D8BAu, 0xFF3D3E44u, 0xFFE5D8BAu, 0xFF262A2Au, 0xFF10304Au, 0xFFE4D6FAu, 0xFFF7C3C3u, 0xFFCDEAE2u, 0xFFF7F2F7u, 0xFF4F5865u, 0xFF9DA2A9u, 0xFFCECDCDu, 0xFF464B4Eu, 0xFF04ACDBu, 0xFFDE2571u, 0xFFCFEC02u } },
    { "faceDark", { 0xFFA1937Au, 0xFF121317u, 0xFFA1937Au, 0xFF4E4D4Bu, 0xFF1C6896u, 0xFFAFB6D8u, 0xFFC45B69u, 0xFF5FA199u, 0xFFD3A7ADu, 0xFF2E353Fu, 0xFF696F76u, 0xFF909091u, 0xFF494B4Au, 0xFF0690B0u, 0xFFD2266Eu, 0xFFB7CE03u } },
    { "faceInk", { 0xFF302C21u, 0xFFD9B45Bu, 0xFF3D372Au, 0xFFD7C9A6u, 0xFF8FA5BDu, 0xFF43548Fu, 0xFF75483Fu, 0xFF155E5Au, 0xFF59468Fu, 0xFFD5DEE8u, 0xFF23262Au, 0xFF232425u, 0xFFD4D7D3u, 0xFF071015u, 0xFF0C0F11u, 0xFF0A0D0Eu } },
    { "accent", { 0xFFE6C878u, 0xFFE6C878u, 0xFFD8C188u, 0xFFD7C9A6u, 0xFFD8DDE6u, 0xFF596BB2u, 0xFFC45B69u, 0xFF2F928Bu, 0xFF7A65AFu, 0xFFD5DEE8u, 0xFFE4E7EAu, 0xFF232425u, 0xFFF07A18u, 0xFF071015u, 0xFF0C0F11u, 0xFF0A0D0Eu } },
    { "text", { 0xFFDDCB90u, 0xFFDDCB90u, 0xFFD6D2C6u, 0xFFD7C9A6u, 0xFFD8DDE6u, 0xFF43548Fu, 0xFF75483Fu, 0xFF155E5Au, 0xFF59468Fu, 0xFFD5DEE8u, 0xFFE4E7EAu, 0xFF232425u, 0xFFD4D7D3u, 0xFFE9ECEEu, 0xFFF0E9EDu, 0xFFECEFE9u } },
    { "textDim", { 0xFF8F7D52u, 0xFF8F7D52u, 0xFF85847Cu, 0xFFA99F96u, 0xFF8FA5BDu, 0xFF6F7CAEu, 0xFF9A645Au, 0xFF356F69u, 0xFF69578Fu, 0xFF92A2AAu, 0xFFB8BEC5u, 0xFF4C4C4Du, 0xFF9EA39Fu, 0xFF959FA4u, 0xFF9F9198u, 0xFF939394u } },
    { "lcdText", { 0xFF6FDD6Au, 0xFF6FDD6Au, 0xFF86E878u, 0xFFD14338u, 0xFF28A7D3u, 0xFF596BB2u, 0xFF2FAE2Au, 0xFF12B09Cu, 0xFF44A341u, 0xFF4E96D4u, 0xFF61A2DEu, 0xFFD7A51Eu, 0xFFF07A18u, 0xFF04B4E4u, 0xFFEF2779u, 0xFFD3F202u } },
    { "lcdDim", { 0xFF26401Fu, 0xFF26401Fu, 0xFF2C452Au, 0xFF4A201Du, 0xFF123C4Eu, 0xFFAAB6DDu, 0xFFD89898u, 0xFF9CC8C0u, 0xFFA894CCu, 0xFF1C3A58u, 0xFF24425Eu, 0xFF5C4E20u, 0xFF5A3410u, 0xFF0B4853u, 0xFF4D1830u, 0xFF5C6801u } },
    { "lcdBackground", { 0xFF0C110Bu, 0xFF0C110Bu, 0xFF0C110Bu, 0xFF080909u, 0xFF02050Bu, 0xFFE8ECF8u, 0xFFF1AFB0u, 0xFFDFF1EAu, 0xFFCFC2E4u, 0xFF070C11u, 0xFF151A1Fu, 0xFF2E2F31u, 0xFF090D0Eu, 0xFF0B1113u, 0xFF080A0Cu, 0xFF080B0Du } },
    { "ledOn", { 0xFF52E368u, 0xFF52E368u, 0xFF52E368u, 0xFFFF3B32u, 0xFF24D8FFu, 0xFF54D9FFu, 0xFF6A9F55u, 0xFF4BE8D5u, 0xFF8ED88Bu, 0xFF55C46Bu, 0xFF7FD05Du, 0xFF4FA45Du, 0xFF91C84Cu, 0xFF04B4E4u, 0xFFEF2779u, 0xFFD3F202u } },
    { "edgeLine", { 0xFF37342Cu, 0xFF37342Cu, 0xFF35373Du, 0xFF292928u, 0xFF22285Fu, 0xFFFFFFFFu, 0xFFFFFDFAu, 0xFFFFFFFFu, 0xFFFDF8FEu, 0xFF272E35u, 0xFF484C52u, 0xFFBCBCBDu, 0xFF2B2E30u, 0xFF2C2F31u, 0xFF2B2D2Eu, 0xFF2B2C2Eu } },
    { "lcdBorder", { 0xFF2F332Cu, 0xFF2F332Cu, 0xFF2F332Cu, 0xFF2A2A28u, 0xFF22285Fu, 0xFFAFB6D8u, 0xFFD5B4ABu, 0xFF9FC5BBu, 0xFF8D77B4u, 0xFF272E35u, 0xFF373C43u, 0xFF202422u, 0xFF2B2E30u, 0xFF151D21u, 0xFF1C1E20u, 0xFF1A1C21u } },
    { "ledOff", { 0xFF26231Du, 0xFF26231Du, 0xFF262320u, 0xFF2A1F1Du, 0xFF1A2030u, 0xFFC2C8E0u, 0xFFDCB8B4u, 0xFFB8D4CCu, 0xFFC6BADCu, 0xFF1E242Cu, 0xFF23272Cu, 0xFF4A4A4Bu, 0xFF23261Fu, 0xFF0B4853u, 0xFF9B2157u, 0xFF96A604u } },
    { "popupHighlight", { 0xFF302A18u, 0xFF302A18u, 0xFF20331Eu, 0xFF33201Du, 0xFF112A44u, 0xFFD8E2F8u, 0xFFF6DDD6u, 0xFFD8EEE6u, 0xFFE6D8F0u, 0xFF1C2A3Au, 0xFF2A3038u, 0xFF3A3B3Du, 0xFF32291Cu, 0xFF212326u, 0xFF212325u, 0xFF222425u } },
    { "pageTabText", { 0xFFD9B45Bu, 0xFFD9B45Bu, 0xFFD2C3A2u, 0xFFD7C9A6u, 0xFFD8DDE6u, 0xFF596BB2u, 0xFF75483Fu, 0xFF2F928Bu, 0xFF7A65AFu, 0xFFD5DEE8u, 0xFFE4E7EAu, 0xFF232425u, 0xFFD4D7D3u, 0xFF04B4E4u, 0xFFEF2779u, 0xFFD3F202u } },
    { "knobBodyDark", { 0xFF141416u, 0xFF141416u, 0xFF18191Cu, 0xFF161718u, 0xFF07101Au, 0xFFD3DAF0u, 0xFF5C3426u, 0xFFDFEAE2u, 0xFFE6DCEAu, 0xFF111820u, 0xFF20252Bu, 0xFF2E2F31u, 0xFF171B1Du, 0xFF191D1Eu, 0xFF191A1Bu, 0xFF191B1Cu } },
    { "knobBodyLight", { 0xFF474338u, 0xFF474338u, 0xFF4A4C53u, 0xFF3E4041u, 0xFF252F48u, 0xFFF8FBFFu, 0xFF9A645Au, 0xFFFFFFFFu, 0xFFFBF7FCu, 0xFF323947u, 0xFF5C6166u, 0xFF5F5F5Eu, 0xFF373E44u, 0xFF191D1Eu, 0xFF191A1Bu, 0xFF191B1Cu } },
    { "knobPointer", { 0xFFE9D8A6u, 0xFFE9D8A6u, 0xFFECEADEu, 0xFFE1D7C1u, 0xFFD73364u, 0xFF43548Fu, 0xFFF3E3D3u, 0xFF2F928Bu, 0xFFC08A92u, 0xFFBCD6ECu, 0xFFE4E7EAu, 0xFFE0E0DEu, 0xFFF07A18u, 0xFF04B4E4u, 0xFFEF2779u, 0xFFD3F202u } },
    { "scopeBackground", { 0xFF0E0D0Au, 0xFF0E0D0Au, 0xFF0A1424u, 0xFF0B0A0Au, 0xFF02050Bu, 0xFF232C48u, 0xFF9E565Eu, 0xFF23615Cu, 0xFF7A68A2u, 0xFF0A1016u, 0xFF101418u, 0xFF2E2F31u, 0xFF0C1011u, 0xFF080B0Eu, 0xFF080B0Du, 0xFF090C0Du } },
    { "thresholdBackground", { 0xFF0B0C0Bu, 0xFF0B0C0Bu, 0xFF0B0C0Bu, 0xFF0A0A09u, 0xFF02050Bu, 0xFFD0D9F0u, 0xFFEFC9C1u, 0xFFC6E2DAu, 0xFFD4C6E6u, 0xFF0A0F14u, 0xFF121619u, 0xFF2E2F31u, 0xFF0C100Eu, 0xFF080B0Eu, 0xFF080B0Du, 0xFF090C0Du } },
    { "lcdAccent", { 0u, 0u, 0u, 1u, 1u, 1u, 1u, 1u, 1u, 1u, 1u, 1u, 1u, 1u, 1u, 1u } },
    { "hsbDarkening", { 0u, 0u, 0u, 0u, 0u, 0u, 1u, 1u, 1u, 0u, 0u, 1u, 0u, 0u, 0u, 0u } },
    { "sparkles", { 0u, 0u, 0u, 0u, 0u, 1u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u } },
    { "screws", { 1u, 0u, 1u, 1u, 1u, 1u, 1u, 1u, 1u, 1u, 1u, 0u, 1u, 0u, 0u, 0u } },
    { "flatLook", { 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 1u, 1u, 1u } },
    { "faceplateAccentScale", { asWord (0.72f), asWord (0.72f), asWord (0.72f), asWord (1.0f), asWord (0.72f), asWord (1.6f), asWord (1.1f), asWord (1.35f), asWord (1.1f), asWord (1.0f), asWord (1.0f), asWord (0.72f), asWord (1.0f), asWord (1.0f), asWord (1.0f), asWord (1.0f) } },
    { "lcdButtonEdge", { asWord (0.45f), asWord (0.45f), asWord (1.0f), asWord (0.5f), asWord (0.55f), asWord (0.6f), asWord (0.6f), asWord (0.6f), asWord (0.6f), asWord (0.5f), asWord (0.5f), asWord (0.7f), asWord (0.5f), asWord (0.6f), asWord (0.6f), asWord (0.6f) } },
    { "bandTextDarken", { asWord (0.0f), asWord (0.0f), asWord (0.0f), asWord (0.0f), asWord (0.0f), asWord (0.55f), asWord (0.55f), asWord (0.55f), asWord (0.55f), asWord (0.0f), asWord (0.0f), asWord (0.55f), asWord (0.0f), asWord (0.0f), asWord (0.0f), asWord (0.0f) } },
    { "bandTint", { asWord (0.0f), asWord (0.0f), asWord (1.0f), asWord (0.6f), asWord (1.0f), asWord (1.0f), asWord (1.0f), asWord (1.0f), asWord (1.0f), asWord (0.8f), asWord (0.8f), asWord (0.6f), asWord (0.9f), asWord (0.4f), asWord (0.4f), asWord (0.4f) } },
};

// This is a linear search by role name. A missing role records a non-fatal failure and falls back
// to entry 0, so the test reports the missing role and keeps running.
int entryIndex (const char* role)
{
    const auto entries = paletteEntries();
    for (int i = 0; i < (int) entries.size(); ++i)
        if (juce::String (entries[(size_t) i].role) == role)
            return i;
    ADD_FAILURE() << "no palette entry " << role;
    return 0;
}

// Reads the value the palette currently holds, which depends on the last applyThemePalette call.
std::uint32_t current (const char* role)
{
    return paletteValue (paletteEntries()[(size_t) entryIndex (role)]);
}

// Every entry's current word in write order, used to compare whole palettes.
std::vector<std::uint32_t> snapshot()
{
    std::vector<std::uint32_t> values;
    for (const auto& e : paletteEntries())
        values.push_back (paletteValue (e));
    return values;
}

// An eight-digit upper-case hex string, so a failed comparison prints a readable ARGB value. For
// example, 0 prints as "00000000".
juce::String hex (std::uint32_t v) { return juce::String::toHexString ((juce::int64) v).paddedLeft ('0', 8).toUpperCase(); }
} // namespace

TEST (ThemePalette, HoldsSeventyNineColoursFiveFlagsAndFourNumbersInWriteOrder)
{
    int colours = 0, flags = 0, numbers = 0;
    const auto entries = paletteEntries();
    ASSERT_EQ (entries.size(), skinZero.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries[i];
        EXPECT_EQ (juce::String (e.role), juce::String (skinZero[i].role)) << i;
        // Exactly one of the three pointers may be set, so each entry is a single colour, flag or
        // number.
        EXPECT_EQ ((e.colour != nullptr) + (e.flag != nullptr) + (e.number != nullptr), 1) << e.role;
        colours += e.colour != nullptr;
        flags += e.flag != nullptr;
        numbers += e.number != nullptr;
    }
    // 79 + 5 + 4 = 88, the length of skinZero, which is checked above.
    EXPECT_EQ (colours, 79);
    EXPECT_EQ (flags, 5);
    EXPECT_EQ (numbers, 4);
    EXPECT_STREQ (skinNames[0], "KOL GOLD");
    EXPECT_STREQ (skinNames[9], "STUDIO BLUE");
    EXPECT_STREQ (skinNames[15], "ACID YELLOW");
}

// Every value fixed for a skin: all of skin 0, the listed entries of every skin, the title
// entries, the lamp bezels, the flat skins' scope lines and skin 1's kinship with skin 0.
TEST (ThemePalette, EverySkinSetsItsFixedValues)
{
    for (int skin = 0; skin < numSkins; ++skin)
    {
        SCOPED_TRACE (juce::String ("skin ") + juce::String (skin) + " " + skinNames[(size_t) skin]);
        applyThemePalette (skin);

        // The map is filled in layers, each later layer overriding earlier ones for the same role.
        // The order is skin 0's full table, then the listed rows, then the derived title entries,
        // the bezels and, for skin 1, skin 0's values again.
        std::map<juce::String, std::uint32_t> want;
        if (skin == 0)
            for (const auto& e : skinZero)
                want[e.role] = e.value;
        for (const auto& row : listed)
            want[row.role] = row.values[(size_t) skin];

        // Skins 13 to 15 are the flat skins. Their title strip and wordmark come from small tables
        // indexed by skin − 13.
        const bool flat = skin >= 13;
        if (flat)
        {
            const std::uint32_t strip[] = { 0xFF04B0DE, 0xFFEF2A7A, 0xFFD4F202 };
            const std::uint32_t mark[] = { 0xFF0B4853, 0xFF9B2157, 0xFF96A604 };
            want["titleStripTop"] = want["titleStripBottom"] = strip[skin - 13];
            want["wordmark"] = mark[skin - 13];
            // The derived roles read text, accent, panel, popupBackground and textDim from the
            // map. Those roles are set by the listed rows for every skin, so operator[] never
            // inserts a zero here.
            want["heading"] = want["text"];
            want["iconInk"] = want["accent"];
            want["scopeRing"] = 0x30FFFFFF;
            want["scopeAxis"] = 0x20FFFFFF;
        }
        else
        {
            want["titleStripTop"] = want["panel"];
            want["titleStripBottom"] = want["popupBackground"];
            want["heading"] = want["accent"];
            want["iconInk"] = want["text"];
            want["wordmark"] = want["textDim"];
            // In non-flat skins the scope ring and axis keep fixed alphas of 0x2A and 0x22 and
            // share one RGB value. That value is not fixed, so only the relation between them is
            // checked.
            EXPECT_EQ (current ("scopeRing") >> 24, 0x2Au);
            EXPECT_EQ (current ("scopeAxis") >> 24, 0x22u);
            EXPECT_EQ (current ("scopeRing") & 0xFFFFFF, current ("scopeAxis") & 0xFFFFFF);
        }

        // Only skins 5, 6, 7, 8 and 10 set their own lamp bezels. All others must show the shared
        // default pair.
        const bool ownBezels = skin == 5 || skin == 6 || skin == 7 || skin == 8 || skin == 10;
        if (! ownBezels)
        {
            want["lampBezelTop"] = 0xFF474540;
            want["lampBezelBottom"] = 0xFF0B0B0A;
        }
        else
        {
            EXPECT_NE (current ("lampBezelTop"), 0xFF474540u);
            EXPECT_NE (current ("lampBezelBottom"), 0xFF0B0B0Au);
        }

        if (skin == 1)
        {
            // Skin 1 takes skin 0's value for every role except these, and this runs last so skin
            // 0's values win. Its three screw colours all equal skin 1's listed faceMid.
            const juce::StringArray own { "faceMid", "faceLight", "faceDark", "faceInk", "screwLight", "screwShade", "screwEdge", "screws" };
            for (const auto& e : skinZero)
                if (! own.contains (e.role))
                    want[e.role] = e.value;
            want["screwLight"] = want["screwShade"] = want["screwEdge"] = 0xFF232428;
        }

        // Comparing hex strings makes a mismatch print both values as ARGB.
        for (const auto& [role, value] : want)
            EXPECT_EQ (hex (current (role.toRawUTF8())), hex (value)) << role;

        // The scope's translucent entries stay translucent and every other colour is opaque.
        const juce::StringArray translucent { "scopeRing", "scopeAxis", "scopeRim", "scopeGlow", "scopeGlowEdge" };
        for (const auto& e : paletteEntries())
        {
            if (e.colour != nullptr)
            {
                // A colour must be translucent exactly when it is one of the five scope entries.
                // Flags and numbers have no colour pointer and are skipped.
                EXPECT_EQ (e.colour->getAlpha() < 255, translucent.contains (e.role)) << e.role;
            }
        }
    }
}

// Text, captions and indicator marks against the surfaces they are drawn on, in every skin:
// body text 4.5:1, captions, headings and marks 3:1.
TEST (ThemePalette, EverySkinKeepsItsTextReadable)
{
    using P = ThemePalette;
    // text and background are function pointers rather than colours, so each pair reads the
    // statics again after applyThemePalette. Stored colours would keep the values of the skin
    // active when the array was built.
    struct Pair
    {
        const char* what;
        juce::Colour (*text)();
        juce::Colour (*background)();
        float ratio;
    };
    const Pair pairs[] = {
        { "text on panel", [] { return P::text; }, [] { return P::panel; }, 4.5f },
        { "text on popups and pages", [] { return P::text; }, [] { return P::popupBackground; }, 4.5f },
        { "undo icons on the title strip top", [] { return P::iconInk; }, [] { return P::titleStripTop; }, 4.5f },
        { "undo icons on the title strip bottom", [] { return P::iconInk; }, [] { return P::titleStripBottom; }, 4.5f },
        { "headings on pages", [] { return P::heading; }, [] { return P::popupBackground; }, 3.0f },
        { "secondary text on panel", [] { return P::textDim; }, [] { return P::panel; }, 3.0f },
        { "secondary text on pages", [] { return P::textDim; }, [] { return P::popupBackground; }, 3.0f },
        { "page tabs", [] { return P::pageTabText; }, [] { return P::popupBackground; }, 3.0f },
        { "button captions", [] { return P::faceInk; }, [] { return P::faceMid; }, 3.0f },
        { "button captions on hover", [] { return P::faceInk; }, [] { return P::faceLight; }, 3.0f },
        { "rocker I on raised half", [] { return P::text; }, [] { return P::rockerRaisedTop; }, 3.0f },
        { "rocker O on raised half", [] { return P::text; }, [] { return P::rockerRaisedBottom; }, 3.0f },
        { "scope L and R", [] { return P::scopeLabel; }, [] { return P::scopeBackground; }, 3.0f },
        { "scope CLEAR", [] { return P::scopeFill; }, [] { return P::scopeBackground; }, 3.0f },
        { "scope HOLD", [] { return P::scopeHold; }, [] { return P::scopeBackground; }, 3.0f },
        { "scope plus sign", [] { return P::scopeLabelHot; }, [] { return P::scopeBackground; }, 3.0f },
        { "scope held dots", [] { return P::scopeCurve; }, [] { return P::scopeBackground; }, 3.0f },
        { "spectrum curve", [] { return P::spectrumCurve; }, [] { return P::inset; }, 3.0f },
        { "spectrum points", [] { return P::spectrumPoint; }, [] { return P::inset; }, 3.0f },
        { "threshold lit over", [] { return P::thresholdLitOver; }, [] { return P::thresholdBackground; }, 3.0f },
        // the lit segments below the threshold are deliberately muted, but stay apart from the bar
        { "threshold lit under", [] { return P::thresholdLitUnder; }, [] { return P::thresholdBackground; }, 2.0f },
        { "threshold marker", [] { return P::thresholdMarker; }, [] { return P::thresholdBackground; }, 3.0f },
    };

    // Band captions are darkened by dividing each channel by 1 + bandTextDarken, with the cast
    // truncating. With 0.55 the factor is about 0.645, so a channel of 200 becomes 129.
    const auto bandCaption = [] (juce::Colour band) {
        const float k = 1.0f / (1.0f + P::bandTextDarken);
        return juce::Colour ((juce::uint8) (band.getRed() * k), (juce::uint8) (band.getGreen() * k), (juce::uint8) (band.getBlue() * k));
    };

    for (int skin = 0; skin < numSkins; ++skin)
    {
        SCOPED_TRACE (juce::String ("skin ") + juce::String (skin) + " " + skinNames[(size_t) skin]);
        applyThemePalette (skin);
        for (const auto& p : pairs)
            EXPECT_GE (contrastRatio (p.text(), p.background()), p.ratio) << p.what;

        // Each band colour, darkened as a caption, must reach 3:1 against the panel.
        for (auto band : { P::bandLow, P::bandMid, P::bandHigh })
            EXPECT_GE (contrastRatio (bandCaption (band), P::panel), 3.0f) << "band caption " << band.toDisplayString (true);

        // The two texts that are made readable at paint time reach their ratio without falling back.
        const auto title = readableColour (P::flatLook ? P::titleStripTop : P::accent, P::popupBackground, P::popupBackground, 4.5f);
        EXPECT_TRUE (meetsContrast (title, P::popupBackground, P::popupBackground, 4.5f));
        // The same check uses a fixed orange against the two button face colours, at 3:1.
        const auto airBand = readableColour (juce::Colour (0xFFFF7A59), P::faceLight, P::faceMid, 3.0f);
        EXPECT_TRUE (meetsContrast (airBand, P::faceLight, P::faceMid, 3.0f));
    }
}

TEST (ThemePalette, IndicesOutsideTheSkinsGiveSkinZero)
{
    applyThemePalette (0);
    const auto zero = snapshot();
    // The list covers both sides of the range, 16 just past the last skin and the smallest int.
    // Skin 13 is applied before each one, so a call that left the palette unchanged would fail.
    for (int index : { 99, -1, 16, std::numeric_limits<int>::min() })
    {
        applyThemePalette (13); // a skin that differs in every kind of entry
        applyThemePalette (index);
        EXPECT_EQ (snapshot(), zero) << index;
    }
}

TEST (ThemePalette, SwitchingSkinsRestoresBezelsAndFlags)
{
    applyThemePalette (5);
    // skinValue gives a skin's stored word for an entry index, so skin 5's bezel must match its
    // own table.
    EXPECT_EQ (current ("lampBezelTop"), skinValue (5, entryIndex ("lampBezelTop")));
    EXPECT_TRUE (ThemePalette::sparkles);
    applyThemePalette (0);
    EXPECT_EQ (ThemePalette::lampBezelTop, juce::Colour (0xFF474540));
    EXPECT_EQ (ThemePalette::lampBezelBottom, juce::Colour (0xFF0B0B0A));
    EXPECT_FALSE (ThemePalette::sparkles);

    // Skin 10 has its own bezels and skin 9 does not. Going from 10 to 9 checks that the default
    // bezels are written back rather than left from the previous skin.
    applyThemePalette (10);
    EXPECT_NE (ThemePalette::lampBezelTop, juce::Colour (0xFF474540));
    applyThemePalette (9);
    EXPECT_EQ (ThemePalette::lampBezelTop, juce::Colour (0xFF474540));

    // Skin 13 sets flatLook and clears screws. Skin 0 must undo both and leave lcdAccent off.
    applyThemePalette (13);
    EXPECT_TRUE (ThemePalette::flatLook);
    EXPECT_FALSE (ThemePalette::screws);
    applyThemePalette (0);
    EXPECT_FALSE (ThemePalette::flatLook);
    EXPECT_TRUE (ThemePalette::screws);
    EXPECT_FALSE (ThemePalette::lcdAccent);
}
