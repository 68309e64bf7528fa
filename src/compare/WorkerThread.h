#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

// Starts up to nCount worker threads, thread i running fnWork(i, its stop token), and returns those it
// started: fewer when the system has no more threads to give (EAGAIN), so that the caller goes on with
// the threads it has.
std::vector<std::jthread>
StartWorkerThreads(std::size_t nCount,
                   const std::function<void(std::size_t, const std::stop_token&)>& fnWork);

// For tests: from now on, the starts after the next nSucceeding fail as the system's would; nullopt starts
// every thread again.
void FailWorkerThreadsAfter(std::optional<unsigned> nSucceeding);
