#pragma once

// The most threads a comparison uses; larger settings are cut to it.
inline constexpr unsigned kMaxCompareThreads = 64;

// The threads that read and scan a comparison's blocks for the setting nSetting (the window's setting,
// kiv-cli's --threads): 0 means one for each online processor, up to kMaxCompareThreads. Reading from the
// page cache is bound by the memory's bandwidth, which more threads still share better: on a 15-processor
// machine 8 threads reach 77% of the speed of 15, 12 threads 89%.
unsigned CompareThreads(unsigned nSetting);
