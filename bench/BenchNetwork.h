#pragma once
// The shape of the generated networks that the benchmarks of the real console and of its tree
// load: every agent with this many Nagios templates of this many requests, in clusters and
// regions of this size.

namespace BenchNetwork {

inline constexpr int kTemplates = 20;
inline constexpr int kRequests = 5;
inline constexpr int kAgentsPerCluster = 10;
inline constexpr int kClustersPerRegion = 5;

} // namespace BenchNetwork
