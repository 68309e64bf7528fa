#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <thread>

// Starts one of the comparison's worker threads. Throws std::system_error, as std::jthread does, when the
// system has no thread to give (EAGAIN), so that the caller goes on with the threads it has.
std::jthread StartWorkerThread(std::function<void(std::stop_token)> fnWork);

// For tests: from now on, the starts after the next nSucceeding fail as the system's would; nullopt starts
// every thread again.
void FailWorkerThreadsAfter(std::optional<unsigned> nSucceeding);
