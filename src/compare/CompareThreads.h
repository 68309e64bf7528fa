#pragma once

// The most threads a comparison uses; larger settings are cut to it.
inline constexpr unsigned kMaxCompareThreads = 64;

// The threads that read and scan a comparison's blocks for the setting nSetting (the window's setting,
// kiv-cli's --threads): 0 means one for each online processor, at most 8.
unsigned CompareThreads(unsigned nSetting);
