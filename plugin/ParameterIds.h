/*
 * Gives the string ID of each of the 55 parameters. findParamSpec in ParameterLayout.cpp matches
 * IDs exactly against its table, which lists them in the same order. Saved parameter state is
 * keyed by these strings, so changing one breaks the link to saved sessions.
 */
#pragma once

// Every parameter is addressed by its string ID; this is the one place that spells them.
namespace vorna::ids
{
inline constexpr const char* trimOn = "trim_on";
inline constexpr const char* trimGain = "trim_gain";
inline constexpr const char* stOn = "st_on";
inline constexpr const char* stWidth = "st_width";
inline constexpr const char* stFocus = "st_focus";
inline constexpr const char* stMode = "st_mode";
// eqOn and eqLcOn are separate switches, named Low Cut On and Low Cut Band On in the table.
inline constexpr const char* eqOn = "eq_on";
inline constexpr const char* eqFreq = "eq_freq";
// The table names this Low Cut Slope, with a range of 0.5 to 1.5.
inline constexpr const char* eqQ = "eq_q";
inline constexpr const char* eqLcOn = "eq_lc_on";
inline constexpr const char* eqAirOn = "eq_air_on";
inline constexpr const char* eqAirFreq = "eq_air_freq";
inline constexpr const char* eqAirGain = "eq_air_gain";
inline constexpr const char* eqAirQ = "eq_air_q";
// The table names this Hi Cut Slope, with a range of 0 to 1.
inline constexpr const char* eqAirSlope = "eq_air_slope";
inline constexpr const char* compOn = "comp_on";
inline constexpr const char* depth = "depth";
inline constexpr const char* fzAuto = "fz_auto";
inline constexpr const char* gpOn = "gp_on";
inline constexpr const char* gpFreq = "gp_freq";
inline constexpr const char* gpGain = "gp_gain";
inline constexpr const char* gpQ = "gp_q";
inline constexpr const char* gpMute = "gp_mute";
inline constexpr const char* gainH = "gain_h";
inline constexpr const char* gainM = "gain_m";
inline constexpr const char* gainL = "gain_l";
inline constexpr const char* threshL = "thresh_l";
inline constexpr const char* threshM = "thresh_m";
inline constexpr const char* threshH = "thresh_h";
inline constexpr const char* limOn = "lim_on";
inline constexpr const char* limMode = "lim_mode";
inline constexpr const char* trimMode = "trim_mode";
inline constexpr const char* eqAuto = "eq_auto";
inline constexpr const char* declipOn = "declip_on";
inline constexpr const char* denoiseOn = "denoise_on";
// even is the 0..100 control that the table names RIDE; evenOn and evenPwr are separate entries.
inline constexpr const char* even = "even";
inline constexpr const char* evenAuto = "even_auto";
inline constexpr const char* evenOn = "even_on";
inline constexpr const char* evenPwr = "even_pwr";
inline constexpr const char* rideMax = "ride_max";
// A four-way choice: THRU, TRIM, LOUD, VOX.
inline constexpr const char* rideMode = "ride_mode";
inline constexpr const char* rideAuto = "ride_auto";
inline constexpr const char* ridePeak = "ride_peak";
inline constexpr const char* breathCut = "breath_cut";
inline constexpr const char* breathDip = "breath_dip";
inline constexpr const char* rideFlat = "ride_flat";
inline constexpr const char* xoverLo = "xover_lo";
inline constexpr const char* xoverHi = "xover_hi";
inline constexpr const char* limCeil = "lim_ceil";
inline constexpr const char* muteL = "mute_l";
inline constexpr const char* muteM = "mute_m";
inline constexpr const char* muteH = "mute_h";
inline constexpr const char* limGain = "lim_gain";
inline constexpr const char* limTp = "lim_tp";
// The only parameter built as not automatable.
inline constexpr const char* outGain = "out_gain";
} // namespace vorna::ids
